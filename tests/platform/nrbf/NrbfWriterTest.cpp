/*
 * Checks the bytes WriteRecord produces against streams spelled out by hand, so that neither side
 * is derived from the other. Whole records come from the shared parts in the helper header. The
 * narrower tests build a record of a single member with OneMember and put its expected stream
 * together from OneMemberPrefix, adding by hand just the bytes under test and the closing 0B. The
 * two helpers must agree on names, member order and object ids, since a change in one alone breaks
 * each comparison built on them. Text that is not UTF-8 is expected to throw, and a buffer passed
 * in is expected to be overwritten.
 */
#include "platform/storage/nrbf/NrbfWriter.h"

#include <gtest/gtest.h>

#include "tests/platform/nrbf/NrbfTestStreams.h"

namespace Engine::Nrbf::Test {
namespace {

TEST(NrbfWriter, WritesRecordsAsDotNetDoes) {
  // Scores holds lists of two element types, so each list spells out its own class metadata; Bag
  // holds two lists of one type, so the second refers back to the first.
  EXPECT_EQ(ToHex(WriteRecord(ScoresPartsRecord())), ToHex(Join(ScoresParts())));
  EXPECT_EQ(ToHex(WriteRecord(BagPartsRecord())), ToHex(Join(BagParts())));
}

TEST(NrbfWriter, EmptyListsOfOneElementTypeShareOneEmptyArray) {
  // Both lists reference string[0] with id 5; the second list's record is a ClassWithId.
  const Bytes expected = S().Hex("00 01000000 FFFFFFFF 01000000 00000000")
                             .Hex("0C 02000000")
                             .Text(DEFAULT_LIBRARY_NAME)
                             .Hex("05 01000000")
                             .Text(BAG_CLASS)
                             .I32(5)
                             .Text("total")
                             .Text("items")
                             .Text("worn")
                             .Text("label")
                             .Text("steps")
                             .Hex("00 03 03 01 00  09")
                             .Text(STRING_LIST_TYPE)
                             .Text(STRING_LIST_TYPE)
                             .Hex("08  02000000")
                             .Hex("0000000000000000  09 03000000  09 04000000  0A  00000000")
                             .Hex("04 03000000")
                             .Text(STRING_LIST_TYPE)
                             .I32(3)
                             .Text("_items")
                             .Text("_size")
                             .Text("_version")
                             .Hex("06 00 00  08 08  09 05000000  00000000  00000000")
                             .Hex("01 04000000 03000000  09 05000000  00000000  00000000")
                             .Hex("11 05000000 00000000")
                             .Hex("0B");
  // The defaults are present but empty lists, not absent ones, so both are still written as
  // objects 3 and 4. The null label takes the single byte 0A and no id, which leaves 5 for the
  // shared array.
  EXPECT_EQ(ToHex(WriteRecord(BagRecord({}))), ToHex(expected));
}

// A record of one member `a` of the given kind, written out by hand up to the member's value; ids
// run root 1, library 2, then 3, 4, ... for the objects.
Stream OneMemberPrefix(MemberKind kind) {
  Stream s;
  s.Hex("00 01000000 FFFFFFFF 01000000 00000000")
      .Hex("0C 02000000")
      .Text("L")
      .Hex("05 01000000")
      .Text("T")
      .I32(1)
      .Text("a");
  // A string member needs only its type byte, while a list is a system class and is followed by
  // its type name. Other kinds add nothing here, so the prefix fits just these three.
  switch (kind) {
    case MemberKind::String:
      s.Hex("01");
      break;
    case MemberKind::StringList:
      s.Hex("03").Text(STRING_LIST_TYPE);
      break;
    case MemberKind::Int32List:
      s.Hex("03").Text(INT32_LIST_TYPE);
      break;
    default:
      break;
  }
  s.I32(2);
  // For a list the prefix runs on through the reference to object 3 and that object's metadata,
  // ending at the reference to array 4. The caller continues with _size, _version and the array.
  // For a string it stops before the value, which the caller writes with id 3.
  if (kind == MemberKind::StringList) {
    s.Hex("09 03000000  04 03000000")
        .Text(STRING_LIST_TYPE)
        .I32(3)
        .Text("_items")
        .Text("_size")
        .Text("_version");
    s.Hex("06 00 00  08 08  09 04000000");
  } else if (kind == MemberKind::Int32List) {
    s.Hex("09 03000000  04 03000000")
        .Text(INT32_LIST_TYPE)
        .I32(3)
        .Text("_items")
        .Text("_size")
        .Text("_version");
    s.Hex("07 00 00  08 08 08  09 04000000");
  }
  return s;
}

// The names T, L and a are the ones OneMemberPrefix writes.
Record OneMember(MemberValue value) {
  return {"T", "L", {{"a", std::move(value)}}};
}

TEST(NrbfWriter, GrowsListArraysLikeDotNet) {
  struct Case {
    std::size_t Size;
    int32_t Capacity;
  };
  // An empty list keeps capacity 0, the first item brings it to 4, and it doubles from there: 5
  // items need 8, 9 need 16 and 17 need 32.
  for (const Case c :
       {Case{0, 0}, Case{1, 4}, Case{4, 4}, Case{5, 8}, Case{8, 8}, Case{9, 16}, Case{17, 32}}) {
    SCOPED_TRACE(c.Size);
    Int32List values;
    for (std::size_t i = 0; i < c.Size; ++i) {
      values.push_back(static_cast<int32_t>(i) + 1);
    }
    Stream expected = OneMemberPrefix(MemberKind::Int32List);
    expected.I32(static_cast<int32_t>(c.Size)).I32(static_cast<int32_t>(c.Size));  // _size, _version
    expected.Hex("0F 04000000").I32(c.Capacity).Hex("08");
    for (int32_t i = 0; i < c.Capacity; ++i) {
      // Items count from 1, so the zero padding can't be mistaken for an item: size 5 gives 1 2 3
      // 4 5 0 0 0.
      expected.I32(i < static_cast<int32_t>(c.Size) ? i + 1 : 0);
    }
    expected.Hex("0B");
    EXPECT_EQ(ToHex(WriteRecord(OneMember(std::optional<Int32List>(values)))), ToHex(expected));
  }
}

TEST(NrbfWriter, MergesRunsOfNullsInStringArrays) {
  const auto repeat = [](std::size_t count, NullableString item) { return StringList(count, item); };
  const auto join = [](StringList a, const StringList& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* Name;
    StringList Items;
    int32_t Capacity;
    const char* Body;  // the array's items, strings numbered from 5
  };
  // The unused capacity is null too and joins the run before it. One null is 0A, a run of up to
  // 255 is 0D with a one-byte count, and a longer one is 0E with a four-byte count. In the last
  // case 257 items need capacity 512, so 256 nulls of the list and 255 of padding make one run of
  // 511, or FF010000.
  const Case cases[] = {
      {"one string", {"a"}, 4, "06 05000000 01 61  0D 03"},
      {"only nulls", {std::nullopt}, 4, "0D 04"},
      {"single nulls", {"a", std::nullopt, "b"}, 4, "06 05000000 01 61  0A  06 06000000 01 62  0A"},
      {"nulls first", {std::nullopt, std::nullopt, std::nullopt, "a"}, 4, "0D 03  06 05000000 01 61"},
      {"run of 255", join({"a"}, repeat(255, std::nullopt)), 256, "06 05000000 01 61  0D FF"},
      {"run of 511", join({"a"}, repeat(256, std::nullopt)), 512, "06 05000000 01 61  0E FF010000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto size = static_cast<int32_t>(c.Items.size());
    const Bytes expected = OneMemberPrefix(MemberKind::StringList)
                               .I32(size)
                               .I32(size)
                               .Hex("11 04000000")
                               .I32(c.Capacity)
                               .Hex(c.Body)
                               .Hex("0B");
    EXPECT_EQ(ToHex(WriteRecord(OneMember(std::optional<StringList>(c.Items)))), ToHex(expected));
  }
}

TEST(NrbfWriter, PrefixesStringsWithSevenBitLengths) {
  struct Case {
    std::size_t Length;
    const char* Prefix;
  };
  // The lengths sit on both sides of the step from one byte to two, and at the first to need
  // three. 300 is 2 * 128 + 44, so the low seven bits go first as 0x2C with the continuation bit,
  // AC, and then 02.
  for (const Case c :
       {Case{0, "00"}, Case{127, "7F"}, Case{128, "80 01"}, Case{300, "AC 02"}, Case{16384, "80 80 01"}}) {
    SCOPED_TRACE(c.Length);
    const std::string text(c.Length, 'x');
    const Bytes expected =
        OneMemberPrefix(MemberKind::String).Hex("06 03000000").Hex(c.Prefix).Raw(text).Hex("0B");
    EXPECT_EQ(WriteRecord(OneMember(NullableString(text))), expected);
  }
}

TEST(NrbfWriter, RejectsTextThatIsNotUtf8) {
  // C3 opens a two-byte UTF-8 sequence, and the string ends before its second byte.
  const std::string bad = "caf\xC3";
  // The bad text goes in turn into a string value, a list item, the class name, the library name
  // and a member name.
  const Record records[] = {
      OneMember(NullableString(bad)),
      OneMember(std::optional<StringList>(StringList{"ok", bad})),
      {bad, "L", {}},
      {"T", bad, {}},
      {"T", "L", {{bad, int32_t{1}}}},
  };
  for (const Record& record : records) {
    EXPECT_THROW(WriteRecord(record), std::invalid_argument);
  }
}

TEST(NrbfWriter, ReusesTheOutputBuffer) {
  // The three old bytes must be gone afterwards: the overload replaces what the buffer held and
  // does not append.
  Bytes out = S().Hex("FF FF FF");
  WriteRecord(BagPartsRecord(), out);
  EXPECT_EQ(out, Join(BagParts()));
}

}  // namespace
}  // namespace Engine::Nrbf::Test
