#pragma once
// A read-only view of one value of a data file (JSON), so that field readers need not know the
// JSON library. A missing value reads as null.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class DataNode {
 public:
  DataNode() = default;
  explicit DataNode(const void* json) : _json(json) {}

  bool IsMissing() const { return _json == nullptr; }
  bool IsNull() const;  // missing or JSON null
  bool IsBool() const;
  bool IsNumber() const;
  bool IsInteger() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;

  bool AsBool() const;
  double AsNumber() const;
  int64_t AsInt() const;
  std::string AsString() const;

  size_t Size() const;                       // elements of an array or members of an object
  DataNode At(size_t index) const;           // array element
  DataNode Get(std::string_view key) const;  // object member; missing when absent
  bool Has(std::string_view key) const;
  std::vector<std::string> Keys() const;  // object member names in file order
  std::string Dump() const;               // compact JSON text, for messages

  const void* Raw() const { return _json; }

 private:
  const void* _json = nullptr;
};

}  // namespace Engine
