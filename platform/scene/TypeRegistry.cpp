/*
 * Keeps the declared types and moves field values by them: from data nodes into objects, and from
 * an object to its copy. Reading goes key by key through the data and looks for each key along the
 * chain of base types, whereas copying goes through every field of every level. The
 * FieldCodecDetail functions lead from a type index back into the same registry, so a record
 * inside a record is handled by recursion.
 */
#include "platform/scene/TypeRegistry.h"

#include <set>

#include "platform/services/Log.h"

namespace Engine {

// Created on the first call, so static initialisers in any source file can declare types whatever
// their order.
TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Add(const std::string& name, TypeKind kind, std::type_index type) {
  // Declaring a type again returns its first entry; the name and kind passed the second time are
  // ignored.
  if (auto it = _byType.find(type); it != _byType.end()) return *it->second;
  // Each entry is allocated on its own, so its address holds while _types grows. Both maps, the
  // builders and the Base pointers of derived types depend on that.
  auto info = std::make_unique<TypeInfo>();
  info->Name = name;
  info->Kind = kind;
  info->Type = type;
  TypeInfo* raw = info.get();
  _types.push_back(std::move(info));
  _byName[name] = raw;
  _byType.emplace(type, raw);
  return *raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  const auto it = _byName.find(name);
  return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  const auto it = _byType.find(type);
  return it == _byType.end() ? nullptr : it->second;
}

namespace {
// Reads fields of one type level; `address` gives the level's own address of the object.
template <class AddressOf>
void ReadLevels(const TypeInfo& info, DataNode fields, LoadContext& ctx, AddressOf address) {
  // No fields at all is valid and leaves the defaults in place.
  if (fields.IsMissing() || fields.IsNull()) return;
  if (!fields.IsObject()) return ctx.Error("expected an object of fields, found " + fields.Dump());
  // A record's fields are named under the field that holds it ("zone.score"), and that name is
  // back in place once the record is read, for errors that follow in the same field.
  const std::string outer = ctx.Field();
  for (const std::string& key : fields.Keys()) {
    ctx.SetField(outer.empty() ? key : outer + "." + key);
    const TypeInfo* owner = nullptr;
    const FieldInfo* field = nullptr;
    // The search starts at the most derived type, so a field declared there hides a base field of
    // the same name.
    for (const TypeInfo* t = &info; t && !field; t = t->Base) {
      for (const FieldInfo& f : t->Fields) {
        if (f.Name == key) {
          field = &f;
          owner = t;
          break;
        }
      }
    }
    if (!field) {
      ctx.Error("unknown field of " + info.Name);
      continue;
    }
    // The field's reader casts the void pointer to the type that declared it, so it needs the
    // address for the owner's level and not for info's.
    field->Read(address(*owner), fields.Get(key), ctx);
  }
  ctx.SetField(outer);
}
}  // namespace

void TypeRegistry::ReadFields(const TypeInfo& info, Object& object, DataNode fields, LoadContext& ctx) const {
  // A base part may lie at another address than the whole object, so each level casts for itself.
  ReadLevels(info, fields, ctx, [&object](const TypeInfo& level) { return level.FromObject(&object); });
}

void TypeRegistry::ReadRecordFields(const TypeInfo& info, void* record, DataNode fields,
                                    LoadContext& ctx) const {
  // Records have no FromObject. Every level gets the same address, so a base record must lie at
  // the very start of the derived one.
  ReadLevels(info, fields, ctx, [record](const TypeInfo&) { return record; });
}

// Unlike reading, this visits each level in full, so a base field hidden by a derived one of the
// same name is copied too.
void TypeRegistry::CopyFields(const TypeInfo& info, Object& dst, const Object& src, CloneContext& ctx) const {
  for (const TypeInfo* t = &info; t; t = t->Base) {
    void* d = t->FromObject(&dst);
    // FromObject takes only a non-const pointer; the source is still only read.
    const void* s = t->FromObject(const_cast<Object*>(&src));
    for (const FieldInfo& f : t->Fields)
      f.Copy(d, s, ctx);
  }
}

void TypeRegistry::CopyRecordFields(const TypeInfo& info, void* dst, const void* src,
                                    CloneContext& ctx) const {
  for (const TypeInfo* t = &info; t; t = t->Base) {
    for (const FieldInfo& f : t->Fields)
      f.Copy(dst, src, ctx);
  }
}

// With Neutral 0, Positive 1 and Negative 2 declared, "Negative" gives 2. A number is taken as it
// is, so 7 gives 7 with no check against the list, and this works for an unregistered enumeration
// as well. On failure out is left untouched.
bool TypeRegistry::ReadEnum(std::type_index type, int64_t& out, DataNode node, LoadContext& ctx) const {
  const auto it = _enums.find(type);
  if (node.IsInteger()) {
    out = node.AsInt();
    return true;
  }
  if (it == _enums.end()) {
    ctx.Error("enumeration type is not registered; use its number");
    return false;
  }
  if (node.IsString()) {
    const std::string name = node.AsString();
    for (const auto& [valueName, value] : it->second.Values) {
      if (valueName == name) {
        out = value;
        return true;
      }
    }
    ctx.Error("'" + name + "' is not a value of " + it->second.Name);
    return false;
  }
  ctx.Error("expected a name or number of " + it->second.Name + ", found " + node.Dump());
  return false;
}

namespace FieldCodecDetail {

bool ReadEnum(std::type_index type, int64_t& out, DataNode node, LoadContext& ctx) {
  return TypeRegistry::Instance().ReadEnum(type, out, node, ctx);
}

// False means only that the record type is unregistered. Errors in single fields are logged and
// the result is still true.
bool ReadRecord(std::type_index type, void* record, DataNode node, LoadContext& ctx) {
  const TypeInfo* info = TypeRegistry::Instance().Find(type);
  if (!info) {
    // type.name() is whatever the compiler provides, so the message may show a mangled name.
    ctx.Error(std::string("record type ") + type.name() + " is not registered");
    return false;
  }
  TypeRegistry::Instance().ReadRecordFields(*info, record, node, ctx);
  return true;
}

// For an unregistered type dst stays as it was and nothing is logged.
void CopyRecord(std::type_index type, void* dst, const void* src, CloneContext& ctx) {
  if (const TypeInfo* info = TypeRegistry::Instance().Find(type)) {
    TypeRegistry::Instance().CopyRecordFields(*info, dst, src, ctx);
  }
}

// out needs room for maxCount values. With limits 3 and 4, a list of three leaves out[3] as the
// caller set it, and a list of five is refused before anything is written.
bool ReadFloats(DataNode node, float* out, size_t minCount, size_t maxCount, LoadContext& ctx) {
  if (!node.IsArray() || node.Size() < minCount || node.Size() > maxCount) {
    ctx.Error("expected " + std::to_string(minCount) +
              (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, found " +
              node.Dump());
    return false;
  }
  for (size_t i = 0; i < node.Size(); ++i) {
    // Checked one by one while writing: [1, "x", 3] stores 1 in out[0] and then fails, so after
    // false the caller may hold a partly changed value.
    if (!node.At(i).IsNumber()) {
      ctx.Error("expected numbers, found " + node.Dump());
      return false;
    }
    out[i] = static_cast<float>(node.At(i).AsNumber());
  }
  return true;
}

}  // namespace FieldCodecDetail

}  // namespace Engine
