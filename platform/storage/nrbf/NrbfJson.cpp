/*
 * Turns a Record into one JSON object. ToJson writes the class name and then visits the value of
 * each member, where std::visit picks the AppendValue overload for the type held. The list
 * template calls AppendValue again per item, so a null string inside a list comes out as null.
 */
#include "platform/storage/nrbf/NrbfJson.h"

#include <type_traits>
#include <variant>

#include "platform/json/JsonWriter.h"

namespace Engine::Nrbf {

namespace {

// A save file may hold any bytes in its strings; the dump stays valid JSON whatever they are.
constexpr JsonOptions DUMP_JSON{.Utf8 = InvalidUtf8::Replace};

void AppendValue(JsonWriter& json, const NullableString& text) {
  if (text) {
    json.String(*text);
  } else {
    json.Null();
  }
}
void AppendValue(JsonWriter& json, int32_t value) {
  json.Integer(value);
}
void AppendValue(JsonWriter& json, int64_t value) {
  json.Integer(value);
}
void AppendValue(JsonWriter& json, bool value) {
  json.Bool(value);
}

template <class List>
void AppendValue(JsonWriter& json, const std::optional<List>& list) {
  // A null list is written as null and an empty one as [], which keeps the two apart.
  if (!list) {
    json.Null();
    return;
  }
  json.BeginArray();
  for (const auto& item : *list)
    AppendValue(json, item);
  json.EndArray();
}

}  // namespace

std::string ToJson(const Record& record) {
  std::string out;
  JsonWriter json(out, DUMP_JSON);
  json.BeginObject();
  json.Key("class").String(record.ClassName);
  for (const Member& member : record.Members) {
    json.Key(member.Name);
    std::visit([&json](const auto& value) { AppendValue(json, value); }, member.Value);
  }
  json.EndObject();
  return out;
}

}  // namespace Engine::Nrbf
