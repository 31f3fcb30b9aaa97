#pragma once
// Every component, asset, record and enumeration type that data files name, with its fields,
// declared once:
//
//   registry.Component<Spinner>("Spinner").Field("speed", &Spinner::speed);
//   registry.Asset<ShopConfiguration>("ShopConfiguration").Field("m_tabs", &ShopConfiguration::m_tabs);
//   registry.Record<Crack>("Crack").Field("score", &Crack::score);
//   registry.Enum<ButtonState>("ButtonState", {{"Neutral", 0}, {"Positive", 1}, {"Negative", 2}});
//
// Derived types name their base with Base<B>() to take its fields too. The registry is process-wide:
// type declarations are facts about the program, not about one world.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/scene/FieldCodec.h"

namespace Engine {

struct FieldInfo {
  std::string Name;
  std::function<void(void* object, DataNode node, LoadContext& ctx)> Read;
  std::function<void(void* dst, const void* src, CloneContext& ctx)> Copy;
};

enum class TypeKind { Component, Asset, Record };

struct TypeInfo {
  std::string Name;
  TypeKind Kind = TypeKind::Record;
  std::type_index Type = typeid(void);
  std::function<std::unique_ptr<Object>()> Create;  // components and assets
  // Casts an Object* of this type to the address its own fields are relative to.
  std::function<void*(Object*)> FromObject;
  std::vector<FieldInfo> Fields;
  const TypeInfo* Base = nullptr;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  template <class T>
  class Builder {
   public:
    explicit Builder(TypeInfo& info) : _info(info) {}
    template <class M, class C>
    Builder& Field(std::string name, M C::*member) {
      static_assert(std::is_base_of_v<C, T>, "the member must belong to the type or a base");
      for (const FieldInfo& f : _info.Fields) {
        if (f.Name == name) return *this;  // declared already
      }
      _info.Fields.push_back({std::move(name),
                              [member](void* o, DataNode n, LoadContext& ctx) {
                                FieldCodec<M>::Read(static_cast<T*>(o)->*member, n, ctx);
                              },
                              [member](void* d, const void* s, CloneContext& ctx) {
                                FieldCodec<M>::Copy(static_cast<T*>(d)->*member,
                                                    static_cast<const T*>(s)->*member, ctx);
                              }});
      return *this;
    }
    template <class B>
    Builder& Base() {
      _info.Base = TypeRegistry::Instance().Find(std::type_index(typeid(B)));
      return *this;
    }

   private:
    TypeInfo& _info;
  };

  template <class T>
  Builder<T> Component(const std::string& name) {
    TypeInfo& info = Add(name, TypeKind::Component, typeid(T));
    info.Create = [] { return std::unique_ptr<Object>(new T()); };
    info.FromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
    return Builder<T>(info);
  }
  template <class T>
  Builder<T> Asset(const std::string& name) {
    TypeInfo& info = Add(name, TypeKind::Asset, typeid(T));
    info.Create = [] { return std::unique_ptr<Object>(new T()); };
    info.FromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
    return Builder<T>(info);
  }
  template <class T>
  Builder<T> Record(const std::string& name) {
    return Builder<T>(Add(name, TypeKind::Record, typeid(T)));
  }
  template <class E>
  void Enum(const std::string& name, std::vector<std::pair<std::string, int>> values) {
    _enums[std::type_index(typeid(E))] = {name, std::move(values)};
  }

  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* FindFor(const Object& object) const { return Find(std::type_index(typeid(object))); }

  // Reads every field present in `fields` into a component or asset, base fields included.
  // Unknown fields are errors; absent ones keep their defaults.
  void ReadFields(const TypeInfo& info, Object& object, DataNode fields, LoadContext& ctx) const;
  void CopyFields(const TypeInfo& info, Object& dst, const Object& src, CloneContext& ctx) const;
  // The same for a plain record.
  void ReadRecordFields(const TypeInfo& info, void* record, DataNode fields, LoadContext& ctx) const;
  void CopyRecordFields(const TypeInfo& info, void* dst, const void* src, CloneContext& ctx) const;
  bool ReadEnum(std::type_index type, int64_t& out, DataNode node, LoadContext& ctx) const;

 private:
  struct EnumInfo {
    std::string Name;
    std::vector<std::pair<std::string, int>> Values;
  };
  TypeInfo& Add(const std::string& name, TypeKind kind, std::type_index type);

  std::vector<std::unique_ptr<TypeInfo>> _types;
  std::unordered_map<std::string, TypeInfo*> _byName;
  std::unordered_map<std::type_index, TypeInfo*> _byType;
  std::unordered_map<std::type_index, EnumInfo> _enums;
};

}  // namespace Engine
