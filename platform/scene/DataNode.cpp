/*
 * Answers type questions and conversions for one JSON value held as an untyped pointer. The
 * accessors check the kind first and fall back to false, 0, an empty string or a missing node, so
 * lookups can be chained without testing every step. Nodes own nothing: they point into the parsed
 * document, which must outlive them.
 */
#include "platform/scene/DataNode.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace Engine {

namespace {
// The cast is unchecked: the pointer must come from an ordered_json, not a plain nlohmann::json.
const nlohmann::ordered_json* J(const void* p) {
  return static_cast<const nlohmann::ordered_json*>(p);
}
}  // namespace

bool DataNode::IsNull() const {
  return !_json || J(_json)->is_null();
}
bool DataNode::IsBool() const {
  return _json && J(_json)->is_boolean();
}
bool DataNode::IsNumber() const {
  return _json && J(_json)->is_number();
}
// True for signed and unsigned integers, but false for 3.0, which is stored as a double.
bool DataNode::IsInteger() const {
  return _json && J(_json)->is_number_integer();
}
bool DataNode::IsString() const {
  return _json && J(_json)->is_string();
}
bool DataNode::IsArray() const {
  return _json && J(_json)->is_array();
}
bool DataNode::IsObject() const {
  return _json && J(_json)->is_object();
}

// Numbers count as true unless zero; a string such as "true" gives false.
bool DataNode::AsBool() const {
  return IsBool() ? J(_json)->get<bool>() : (IsNumber() && AsNumber() != 0);
}
double DataNode::AsNumber() const {
  return IsNumber() ? J(_json)->get<double>() : 0.0;
}
int64_t DataNode::AsInt() const {
  if (!IsNumber()) return 0;
  if (J(_json)->is_number_unsigned()) {
    const uint64_t u = J(_json)->get<uint64_t>();
    // A value above INT64_MAX, such as 2^63, does not fit the signed result, so it is clamped.
    return u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
  }
  if (J(_json)->is_number_integer()) return J(_json)->get<int64_t>();
  // Out-of-range doubles saturate instead of overflowing the conversion.
  const double d = J(_json)->get<double>();
  // The negated test also catches NaN, which fails every ordered comparison and gives 0; -1e19
  // gives INT64_MIN.
  if (!(d > -9.2e18)) return d != d ? 0 : INT64_MIN;
  if (!(d < 9.2e18)) return INT64_MAX;
  return static_cast<int64_t>(d);
}
std::string DataNode::AsString() const {
  return IsString() ? J(_json)->get<std::string>() : std::string();
}

size_t DataNode::Size() const {
  return (IsArray() || IsObject()) ? J(_json)->size() : 0;
}

DataNode DataNode::At(size_t index) const {
  if (!IsArray() || index >= J(_json)->size()) return DataNode();
  return DataNode(&(*J(_json))[index]);
}

DataNode DataNode::Get(std::string_view key) const {
  if (!IsObject()) return DataNode();
  const auto it = J(_json)->find(key);
  return it == J(_json)->end() ? DataNode() : DataNode(&*it);
}

bool DataNode::Has(std::string_view key) const {
  return IsObject() && J(_json)->contains(key);
}

std::vector<std::string> DataNode::Keys() const {
  std::vector<std::string> keys;
  if (!IsObject()) return keys;
  for (auto it = J(_json)->begin(); it != J(_json)->end(); ++it)
    keys.push_back(it.key());
  return keys;
}

std::string DataNode::Dump() const {
  return _json ? J(_json)->dump() : "null";
}

}  // namespace Engine
