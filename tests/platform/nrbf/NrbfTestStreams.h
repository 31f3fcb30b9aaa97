#pragma once
// Helpers for the NRBF tests: a byte builder for writing streams out by hand, record by record, from the
// format's rules, and two small records of the tests' own, as schemas, as records and written out that
// way. Between them the two records hold every member kind a list can have and two lists of one type.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/storage/nrbf/NrbfRecord.h"

namespace Engine::Nrbf::Test {

using Bytes = std::vector<std::byte>;

inline constexpr std::string_view STRING_LIST_TYPE =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view INT32_LIST_TYPE =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// Appends bytes as the format spells them: little-endian numbers, strings with a 7-bit varint length.
class Stream {
 public:
  // Two hex digits per byte; spaces are ignored: Hex("05 01000000").
  Stream& Hex(std::string_view hex) {
    int high = -1;
    for (const char c : hex) {
      if (c == ' ' || c == '\n') continue;
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) throw std::invalid_argument("not a hex digit: " + std::string(1, c));
      if (high < 0) {
        high = digit;
      } else {
        U8(static_cast<uint8_t>(high * 16 + digit));
        high = -1;
      }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return *this;
  }
  Stream& U8(uint8_t value) {
    _bytes.push_back(static_cast<std::byte>(value));
    return *this;
  }
  Stream& I32(int32_t value) { return Little(static_cast<uint32_t>(value), 4); }
  Stream& I64(int64_t value) { return Little(static_cast<uint64_t>(value), 8); }
  Stream& Text(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    for (; length >= 0x80; length >>= 7) {
      U8(static_cast<uint8_t>(0x80 | (length & 0x7F)));
    }
    U8(static_cast<uint8_t>(length));
    return Raw(text);
  }
  Stream& Raw(std::string_view bytes) {
    for (const char c : bytes) {
      U8(static_cast<uint8_t>(c));
    }
    return *this;
  }
  Stream& Append(const Bytes& bytes) {
    _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }

  operator Bytes() const { return _bytes; }  // NOLINT: a builder reads best converting implicitly

 private:
  Stream& Little(uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
      U8(static_cast<uint8_t>(value >> (8 * i)));
    }
    return *this;
  }

  Bytes _bytes;
};

inline Stream S() {
  return {};
}

inline std::string ToHex(const Bytes& bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (i > 0) hex += (i % 32 == 0) ? '\n' : ' ';
    hex += DIGITS[b >> 4];
    hex += DIGITS[b & 0xF];
  }
  return hex;
}

// A stream as named pieces, so that a test can change one piece and keep the rest.
struct Part {
  std::string Name;
  Bytes Data;
};
using Parts = std::vector<Part>;

inline Bytes Join(const Parts& parts) {
  Bytes bytes;
  for (const Part& part : parts) {
    bytes.insert(bytes.end(), part.Data.begin(), part.Data.end());
  }
  return bytes;
}

inline Parts::iterator PartNamed(Parts& parts, std::string_view name) {
  for (auto it = parts.begin(); it != parts.end(); ++it) {
    if (it->Name == name) return it;
  }
  throw std::invalid_argument("no part " + std::string(name));
}
inline void Set(Parts& parts, std::string_view name, Bytes data) {
  PartNamed(parts, name)->Data = std::move(data);
}
inline void InsertBefore(Parts& parts, std::string_view name, Bytes data) {
  parts.insert(PartNamed(parts, name), Part{"inserted", std::move(data)});
}
inline void Remove(Parts& parts, std::string_view name) {
  parts.erase(PartNamed(parts, name));
}

inline constexpr std::string_view BAG_CLASS = "Tests.Bag";
inline constexpr std::string_view SCORES_CLASS = "Tests.Scores";

inline Schema BagSchema() {
  return {std::string(BAG_CLASS),
          {{"total", MemberKind::Int64},
           {"items", MemberKind::StringList},
           {"worn", MemberKind::StringList},
           {"label", MemberKind::String},
           {"steps", MemberKind::Int32}}};
}

inline Schema ScoresSchema() {
  return {std::string(SCORES_CLASS),
          {{"names", MemberKind::StringList},
           {"values", MemberKind::Int32List},
           {"index", MemberKind::Int32},
           {"label", MemberKind::String}}};
}

// The members of a Tests.Bag; the defaults hold empty lists and a null label.
struct BagData {
  int64_t Total = 0;
  std::optional<StringList> Items = StringList{};
  std::optional<StringList> Worn = StringList{};
  NullableString Label = std::nullopt;
  int32_t Steps = 0;
};

inline Record BagRecord(const BagData& d, std::string library = std::string(DEFAULT_LIBRARY_NAME)) {
  return {std::string(BAG_CLASS),
          std::move(library),
          {{"total", d.Total}, {"items", d.Items}, {"worn", d.Worn}, {"label", d.Label}, {"steps", d.Steps}}};
}

// The members of a Tests.Scores; the defaults hold empty lists and a null label.
struct ScoresData {
  std::optional<StringList> Names = StringList{};
  std::optional<Int32List> Values = Int32List{};
  int32_t Index = 0;
  NullableString Label = std::nullopt;
};

inline Record ScoresRecord(const ScoresData& d, std::string library = std::string(DEFAULT_LIBRARY_NAME)) {
  return {std::string(SCORES_CLASS),
          std::move(library),
          {{"names", d.Names}, {"values", d.Values}, {"index", d.Index}, {"label", d.Label}}};
}

// A member of a hand-written record: its name in the stream, and the name its parts go by in a test.
struct MemberName {
  std::string_view Stream;
  std::string_view Part;
};

// A record of an Int64, two List<string>, a string and an Int32, holding {123456, ["skin", "cap"],
// ["skin"], "hat", 3}, laid out as .NET writes it when every string is an object of its own. The members'
// parts are named after them: "<part>Type" for a type's details and "<part>" for the value.
inline Parts TwoStringListsParts(std::string_view className, const std::array<MemberName, 5>& members) {
  const auto& [int64, first, second, text, int32] = members;
  return {
      {"header", S().Hex("00 01000000 FFFFFFFF 01000000 00000000")},  // root 1, no headers, version 1.0
      {"library", S().Hex("0C 02000000").Text(DEFAULT_LIBRARY_NAME)},
      {"class", S().Hex("05 01000000").Text(className)},
      {"memberCount", S().I32(5)},
      {"memberNames",
       S().Text(int64.Stream).Text(first.Stream).Text(second.Stream).Text(text.Stream).Text(int32.Stream)},
      {"memberTypes", S().Hex("00 03 03 01 00")},  // Primitive, SystemClass, SystemClass, String, Primitive
      {std::string(int64.Part) + "Type", S().Hex("09")},  // Int64
      {std::string(first.Part) + "Type", S().Text(STRING_LIST_TYPE)},
      {std::string(second.Part) + "Type", S().Text(STRING_LIST_TYPE)},
      {std::string(int32.Part) + "Type", S().Hex("08")},  // Int32
      {"classLibrary", S().I32(2)},
      {std::string(int64.Part), S().I64(123456)},
      {std::string(first.Part), S().Hex("09 03000000")},
      {std::string(second.Part), S().Hex("09 04000000")},
      {std::string(text.Part), S().Hex("06 05000000").Text("hat")},
      {std::string(int32.Part), S().I32(3)},
      // The first List<string> carries the metadata; the second refers to it with ClassWithId.
      {"list3", S().Hex("04 03000000")
                    .Text(STRING_LIST_TYPE)
                    .I32(3)
                    .Text("_items")
                    .Text("_size")
                    .Text("_version")
                    .Hex("06 00 00  08 08")},
      {"list3Items", S().Hex("09 06000000")},
      {"list3Size", S().I32(2)},
      {"list3Version", S().I32(2)},
      {"list4", S().Hex("01 04000000 03000000")},
      {"list4Items", S().Hex("09 07000000")},
      {"list4Size", S().I32(1)},
      {"list4Version", S().I32(1)},
      {"array6", S().Hex("11 06000000 04000000")},  // capacity 4
      {"array6Items", S().Hex("06 08000000").Text("skin").Hex("06 09000000").Text("cap").Hex("0D 02")},
      {"array7", S().Hex("11 07000000 04000000")},
      {"array7Items", S().Hex("06 0A000000").Text("skin").Hex("0D 03")},
      {"end", S().Hex("0B")},
  };
}

// Tests.Bag{total 123456, items ["skin", "cap"], worn ["skin"], label "hat", steps 3}.
inline Parts BagParts() {
  return TwoStringListsParts(
      BAG_CLASS,
      {{{"total", "total"}, {"items", "items"}, {"worn", "worn"}, {"label", "label"}, {"steps", "steps"}}});
}

inline Record BagPartsRecord() {
  return BagRecord({.Total = 123456,
                    .Items = StringList{"skin", "cap"},
                    .Worn = StringList{"skin"},
                    .Label = "hat",
                    .Steps = 3});
}

// A trailing Int32 member of a record built by StringAndInt32ListsParts, with its value.
struct Int32Member {
  std::string_view Name;
  int32_t Value;
};

// A record of a List<string>, a List<int>, an Int32 and a string, holding {["Neck01", "Spine02"],
// [87, 100], 2, "Arm03"}, then any further Int32 members; their values sit in one "values" part.
inline Parts StringAndInt32ListsParts(std::string_view className,
                                      const std::array<std::string_view, 4>& members,
                                      const std::vector<Int32Member>& moreInt32s = {}) {
  Stream names = S().Text(members[0]).Text(members[1]).Text(members[2]).Text(members[3]);
  Stream types = S().Hex("03 03 00 01");
  Stream info = S().Text(STRING_LIST_TYPE).Text(INT32_LIST_TYPE).Hex("08");
  Stream values = S().Hex("09 03000000  09 04000000  02000000  06 05000000").Text("Arm03");
  for (const Int32Member& member : moreInt32s) {
    names.Text(member.Name);
    types.Hex("00");  // Primitive
    info.Hex("08");   // Int32
    values.I32(member.Value);
  }
  return {
      {"header", S().Hex("00 01000000 FFFFFFFF 01000000 00000000")},
      {"library", S().Hex("0C 02000000").Text(DEFAULT_LIBRARY_NAME)},
      {"class", S().Hex("05 01000000").Text(className).I32(static_cast<int32_t>(4 + moreInt32s.size()))},
      {"memberNames", names},
      {"memberTypes", types},
      {"memberInfo", info},
      {"classLibrary", S().I32(2)},
      {"values", values},
      {"list3", S().Hex("04 03000000")
                    .Text(STRING_LIST_TYPE)
                    .I32(3)
                    .Text("_items")
                    .Text("_size")
                    .Text("_version")
                    .Hex("06 00 00  08 08")},
      {"list3Values", S().Hex("09 06000000  02000000  02000000")},
      {"list4", S().Hex("04 04000000")
                    .Text(INT32_LIST_TYPE)
                    .I32(3)
                    .Text("_items")
                    .Text("_size")
                    .Text("_version")
                    .Hex("07 00 00  08 08 08")},
      {"list4Values", S().Hex("09 07000000  02000000  02000000")},
      {"array6", S().Hex("11 06000000 04000000  06 08000000")
                     .Text("Neck01")
                     .Hex("06 09000000")
                     .Text("Spine02")
                     .Hex("0D 02")},
      {"array7", S().Hex("0F 07000000 04000000 08")},
      {"array7Values", S().Hex("57000000 64000000 00000000 00000000")},
      {"end", S().Hex("0B")},
  };
}

// Tests.Scores{names ["Neck01", "Spine02"], values [87, 100], index 2, label "Arm03"}.
inline Parts ScoresParts() {
  return StringAndInt32ListsParts(SCORES_CLASS, {"names", "values", "index", "label"});
}

inline Record ScoresPartsRecord() {
  return ScoresRecord(
      {.Names = StringList{"Neck01", "Spine02"}, .Values = Int32List{87, 100}, .Index = 2, .Label = "Arm03"});
}

}  // namespace Engine::Nrbf::Test
