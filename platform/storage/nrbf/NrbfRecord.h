#pragma once
// One flat object record as the .NET binary serializer (MS-NRBF) stores it: a class name, the name of
// the code library that declares the class, and the class's members in declaration order. Only the
// member kinds that save records use are modelled; a Schema names the members a record must have.
//
// Strings are plain values here. .NET writes one string object once and refers back to it when the
// same object is met again; this model has no string identity, so the writer stores every string as
// an object of its own (what .NET does for distinct string objects) and the reader copies a shared
// string into every place that refers to it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine::Nrbf {

// The library name our save records are stored under: the .NET assembly name of the game's code.
inline constexpr std::string_view DEFAULT_LIBRARY_NAME =
    "KelGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

enum class MemberKind : uint8_t {
  Int32,       // System.Int32
  Int64,       // System.Int64
  Boolean,     // System.Boolean
  String,      // System.String; may be null
  StringList,  // System.Collections.Generic.List<string>; the list and each item may be null
  Int32List,   // System.Collections.Generic.List<int>; the list may be null
};

using NullableString = std::optional<std::string>;
using StringList = std::vector<NullableString>;
using Int32List = std::vector<int32_t>;

// The alternatives follow the order of MemberKind, so a value's index() is its kind.
using MemberValue =
    std::variant<int32_t, int64_t, bool, NullableString, std::optional<StringList>, std::optional<Int32List>>;

constexpr MemberKind KindOf(const MemberValue& value) {
  return static_cast<MemberKind>(value.index());
}
std::string_view KindName(MemberKind kind);  // as C# spells the type: "int", "List<string>", ...

struct Member {
  std::string Name;
  MemberValue Value;

  bool operator==(const Member&) const = default;
};

struct Record {
  std::string ClassName;  // the full .NET name, nested classes joined with '+': "Ns.Outer+Inner"
  std::string LibraryName = std::string(DEFAULT_LIBRARY_NAME);
  std::vector<Member> Members;  // declaration order; the stream keeps this order

  // The member's value, or null when there is no member of that name.
  const MemberValue* Find(std::string_view name) const;
  // The member's value when it exists and holds a T (one of MemberValue's alternatives), else null.
  template <class T>
  const T* Get(std::string_view name) const {
    const MemberValue* value = Find(name);
    return value != nullptr ? std::get_if<T>(value) : nullptr;
  }

  bool operator==(const Record&) const = default;
};

struct SchemaMember {
  std::string Name;
  MemberKind Kind = MemberKind::Int32;

  bool operator==(const SchemaMember&) const = default;
};

// What a stream must hold to be read as a record: the class name and the members in order.
struct Schema {
  std::string ClassName;
  std::vector<SchemaMember> Members;

  // The schema that `record` fits.
  static Schema Of(const Record& record);

  bool operator==(const Schema&) const = default;
};

}  // namespace Engine::Nrbf
