/*
 * Checks ReadRecord, which turns an MS-NRBF stream into a Record and throws FormatError when the
 * stream breaks the format or does not match the schema. Valid input comes from WriteRecord, for
 * round trips, and from streams spelled out byte by byte, which can take forms such as shared
 * strings, spare capacity and lists in another order. Invalid input is made by changing named
 * parts of a good stream and comparing the error text. The last tests cover byte offsets, trailing
 * bytes and the limits on what a small stream may expand to.
 */
#include "platform/storage/nrbf/NrbfReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>

#include "platform/storage/nrbf/NrbfWriter.h"
#include "tests/platform/nrbf/NrbfTestStreams.h"

namespace Engine::Nrbf::Test {
namespace {

// Schemas hold no library name, so the reader accepts this one as well and hands it back in the
// record.
constexpr std::string_view OTHER_LIBRARY =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Other exception types pass through and fail the test. The text returned when nothing is thrown
// contains none of the expected messages, so a stream that is wrongly accepted fails its
// comparison.
std::string Message(const std::function<void()>& read) {
  try {
    read();
  } catch (const FormatError& e) {
    return e.what();
  }
  return "(no FormatError)";
}

TEST(NrbfReader, RoundTripsRecords) {
  StringList nine, seventeen;
  Int32List nineScores;
  // Nine and seventeen are one past 8 and 16, where a .NET list, which doubles its array from 4,
  // has to grow. The scores run from -20 to 68, so both signs occur.
  for (int i = 0; i < 9; ++i) {
    nine.push_back("Level" + std::to_string(i));
    nineScores.push_back(i * 11 - 20);
  }
  for (int i = 0; i < 17; ++i) {
    seventeen.push_back("item_" + std::to_string(i));
  }
  // The cases keep apart what is easily confused: a null list and an empty one, a null string and
  // "". 9'007'199'254'740'993 is 2^53 + 1, which a double cannot hold, and a label of 300 bytes
  // needs a length prefix of two bytes, since one carries at most 127.
  const Record records[] = {
      ScoresRecord({}),
      ScoresRecord({.Names = nine,
                    .Values = nineScores,
                    .Index = std::numeric_limits<int32_t>::max(),
                    .Label = "Niveau_Épaule_肩_🦴"}),
      ScoresRecord({.Names = std::nullopt, .Values = std::nullopt, .Index = -1}),
      ScoresRecord({.Names = StringList{"a", "b", "c", "d"}, .Values = Int32List{1, 2, 3, 4}}),
      ScoresRecord({.Names = StringList{std::nullopt, "", std::nullopt}, .Label = ""}),
      BagRecord({}),
      BagRecord({.Total = std::numeric_limits<int64_t>::max(),
                 .Items = StringList{"hat", "шляпа", "帽子", "🎩", "hat"},
                 .Worn = StringList{"hat", "🎩"},
                 .Label = std::string(300, 'z'),
                 .Steps = 41}),
      BagRecord({.Total = 9'007'199'254'740'993, .Items = seventeen, .Worn = std::nullopt}),
      BagRecord({.Total = std::numeric_limits<int64_t>::min(), .Items = std::nullopt},
                std::string(OTHER_LIBRARY)),
  };
  // Given several schemas, the reader picks the one whose class name matches the stream.
  const std::array schemas{ScoresSchema(), BagSchema()};
  for (const Record& record : records) {
    SCOPED_TRACE(record.ClassName + " " + std::to_string(&record - records));
    const Bytes bytes = WriteRecord(record);
    EXPECT_EQ(ReadRecord(bytes, Schema::Of(record)), record);
    EXPECT_EQ(ReadRecord(bytes, schemas), record);
  }
}

TEST(NrbfReader, ReadsTheHandWrittenStreams) {
  // No writer takes part here, so a mistake that reader and writer had in common would show.
  EXPECT_EQ(ReadRecord(Join(ScoresParts()), ScoresSchema()), ScoresPartsRecord());
  EXPECT_EQ(ReadRecord(Join(BagParts()), BagSchema()), BagPartsRecord());
}

// A record as .NET writes it after a session that shared string objects: another library name, an
// items array of 8 for 3 items, and the label's string referenced from the list.
TEST(NrbfReader, ReadsSharedStringsAndALargerCapacity) {
  // Only the first _size items count: each array has 8 slots, of which 3 are used, and the 5 nulls
  // or zeros behind them must not reach the record. The text Spine02 stands in the stream once, as
  // the label with id 5; the second list item is a reference to that id. The two _version values,
  // 7 and 9, have no place in the record.
  const Bytes stream = S().Hex("00 01000000 FFFFFFFF 01000000 00000000")
                           .Hex("0C 02000000")
                           .Text(OTHER_LIBRARY)
                           .Hex("05 01000000")
                           .Text(SCORES_CLASS)
                           .I32(4)
                           .Text("names")
                           .Text("values")
                           .Text("index")
                           .Text("label")
                           .Hex("03 03 00 01")
                           .Text(STRING_LIST_TYPE)
                           .Text(INT32_LIST_TYPE)
                           .Hex("08")
                           .Hex("02000000")
                           .Hex("09 03000000  09 04000000  01000000  06 05000000")
                           .Text("Spine02")
                           .Hex("04 03000000")
                           .Text(STRING_LIST_TYPE)
                           .I32(3)
                           .Text("_items")
                           .Text("_size")
                           .Text("_version")
                           .Hex("06 00 00 08 08  09 06000000  03000000  07000000")
                           .Hex("04 04000000")
                           .Text(INT32_LIST_TYPE)
                           .I32(3)
                           .Text("_items")
                           .Text("_size")
                           .Text("_version")
                           .Hex("07 00 00 08 08 08  09 07000000  03000000  09000000")
                           .Hex("11 06000000 08000000  06 08000000")
                           .Text("Neck01")
                           .Hex("09 05000000  06 09000000")
                           .Text("Arm03")
                           .Hex("0D 05")
                           .Hex("0F 07000000 08000000 08  50000000 5A000000 64000000")
                           .Hex("00000000 00000000 00000000 00000000 00000000")
                           .Hex("0B");
  EXPECT_EQ(ReadRecord(stream, ScoresSchema()),
            ScoresRecord({.Names = StringList{"Neck01", "Spine02", "Arm03"},
                          .Values = Int32List{80, 90, 100},
                          .Index = 1,
                          .Label = "Spine02"},
                         std::string(OTHER_LIBRARY)));
}

// The second list's full record comes first and the first list is a ClassWithId of it; one array is
// 300 long (a run of 297 nulls), and its strings refer both back to the root's string and forward to
// a string inside the later array.
TEST(NrbfReader, ReadsListsInOtherOrderAndForwardReferences) {
  // Object 4, the worn list, comes first and carries the full class description, which object 3
  // then borrows by id. Array 6 has 300 slots: three items and a run of 297 nulls, too many for
  // the one-byte count, hence the form with four bytes. Its second item refers to id 10, a string
  // defined only later, inside array 7, so a reference cannot be resolved at the moment it is
  // read.
  const Bytes stream = S().Hex("00 01000000 FFFFFFFF 01000000 00000000")
                           .Hex("0C 02000000")
                           .Text(OTHER_LIBRARY)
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
                           .I64(1'234'567'890'123)
                           .Hex("09 03000000  09 04000000  06 05000000")
                           .Text("hat_cowboy")
                           .I32(7)
                           .Hex("04 04000000")
                           .Text(STRING_LIST_TYPE)
                           .I32(3)
                           .Text("_items")
                           .Text("_size")
                           .Text("_version")
                           .Hex("06 00 00 08 08  09 07000000  02000000  02000000")
                           .Hex("01 03000000 04000000  09 06000000  03000000  03000000")
                           .Hex("11 06000000 2C010000  06 08000000")
                           .Text("skin_default")
                           .Hex("09 0A000000  09 05000000  0E 29010000")
                           .Hex("11 07000000 04000000  09 08000000  06 0A000000")
                           .Text("shirt_red")
                           .Hex("0D 02")
                           .Hex("0B");
  EXPECT_EQ(ReadRecord(stream, BagSchema()),
            BagRecord({.Total = 1'234'567'890'123,
                       .Items = StringList{"skin_default", "shirt_red", "hat_cowboy"},
                       .Worn = StringList{"skin_default", "shirt_red"},
                       .Label = "hat_cowboy",
                       .Steps = 7},
                      std::string(OTHER_LIBRARY)));
}

TEST(NrbfReader, RejectsEveryTruncation) {
  const Bytes streams[] = {Join(ScoresParts()), Join(BagParts()), WriteRecord(BagRecord({})),
                           WriteRecord(ScoresRecord({.Names = StringList(9, "x")}))};
  // Both schemas are passed so that one call serves streams of either class.
  const std::array schemas{ScoresSchema(), BagSchema()};
  for (const Bytes& stream : streams) {
    // Starts at the empty stream and ends one byte short, where only the MessageEnd is missing.
    // Another exception type, such as one from a failed allocation, would not count as a
    // rejection.
    for (std::size_t length = 0; length < stream.size(); ++length) {
      SCOPED_TRACE(length);
      EXPECT_THROW(ReadRecord(std::span(stream).first(length), schemas), FormatError);
    }
  }
}

// One way to spoil a good stream. Change edits a fresh copy of its named parts, and Message has to
// occur in the resulting error.
struct CorruptCase {
  const char* Name;
  bool Scores;  // the Tests.Scores stream, else the Tests.Bag one
  std::function<void(Parts&)> Change;
  const char* Message;  // a part of the error message
};

// Ids in the Tests.Bag stream: 1 is the record, 2 its library, 3 and 4 the lists items and worn, 5
// the label's string, 6 and 7 the string arrays of the lists. Integers are little-endian, so
// 63000000 is id 99, which is not in use; added objects take 11 (0B). A change should leave the
// rest of the stream consistent, or another check may speak first and the expected message is
// missed. This is why some cases touch several parts.
const CorruptCase CORRUPT_CASES[] = {
    // Framing
    {"no MessageEnd", false, [](Parts& p) { Remove(p, "end"); }, "ends without a MessageEnd"},
    {"not a stream header", false,
     [](Parts& p) { Set(p, "header", S().Hex("0C 01000000 FFFFFFFF 01000000 00000000")); },
     "not an MS-NRBF stream"},
    {"format version 2.0", false,
     [](Parts& p) { Set(p, "header", S().Hex("00 01000000 FFFFFFFF 02000000 00000000")); },
     "format version 2.0 is not 1.0"},
    {"remoting headers", false,
     [](Parts& p) { Set(p, "header", S().Hex("00 01000000 07000000 01000000 00000000")); },
     "remoting headers"},
    {"unknown record type", false, [](Parts& p) { InsertBefore(p, "end", S().Hex("20")); },
     "unknown record type 32"},
    {"BinaryArray record", false, [](Parts& p) { InsertBefore(p, "end", S().Hex("07 0B000000")); },
     "a BinaryArray record cannot appear"},
    // The record's class and members
    {"wrong class", false, [](Parts& p) { Set(p, "class", S().Hex("05 01000000").Text(SCORES_CLASS)); },
     "is of class 'Tests.Scores', expected 'Tests.Bag'"},
    {"wrong member name", false,
     [](Parts& p) {
       // Five names as before, so the count still agrees and only the first name is wrong.
       Set(p, "memberNames", S().Text("money").Text("items").Text("worn").Text("label").Text("steps"));
     },
     "member 0 of class 'Tests.Bag' is 'money', expected 'total'"},
    {"members out of order", false,
     [](Parts& p) {
       // items and worn have the same type, so only the order of the names tells the two apart.
       Set(p, "memberNames", S().Text("total").Text("worn").Text("items").Text("label").Text("steps"));
     },
     "is 'worn', expected 'items'"},
    {"member missing", false,
     [](Parts& p) {
       // A member is spread over several parts: the count, the names, the types, the extra type
       // information and the value. All five lose steps here, which leaves a well-formed class
       // that is one member short.
       Set(p, "memberCount", S().I32(4));
       Set(p, "memberNames", S().Text("total").Text("items").Text("worn").Text("label"));
       Set(p, "memberTypes", S().Hex("00 03 03 01"));
       Remove(p, "stepsType");
       Remove(p, "steps");
     },
     "has 4 members, expected 5"},
    {"int where a long belongs", false,
     [](Parts& p) {
       // The value shrinks from 8 bytes to 4 along with its type, so that what follows is still
       // read at the right place.
       Set(p, "totalType", S().Hex("08"));
       Set(p, "total", S().I32(5));
     },
     "member 'total' is stored as int, expected long"},
    {"List<int> where a List<string> belongs", false,
     [](Parts& p) { Set(p, "itemsType", S().Text(INT32_LIST_TYPE)); },
     "member 'items' is stored as List<int>, expected List<string>"},
    {"string where a list belongs", false,
     [](Parts& p) {
       // A string member carries no type name, so the one for items has to go as well.
       Set(p, "memberTypes", S().Hex("00 01 03 01 00"));
       Remove(p, "itemsType");
     },
     "member 'items' is stored as string, expected List<string>"},
    {"a class member type", false, [](Parts& p) { Set(p, "memberTypes", S().Hex("00 04 03 01 00")); },
     "member 'items' has binary type 4"},
    {"a double member", false, [](Parts& p) { Set(p, "totalType", S().Hex("06")); }, "primitive type 6"},
    {"library defined after the class", false,
     [](Parts& p) {
       // Copied before Remove takes the part and its data away. The library is moved to the end,
       // not dropped: a definition that comes after the class has to count as none.
       const Bytes library = PartNamed(p, "library")->Data;
       Remove(p, "library");
       InsertBefore(p, "end", library);
     },
     "refers to library 2, which is not defined before it"},
    {"library never used", false,
     [](Parts& p) { InsertBefore(p, "end", S().Hex("0C 0B000000").Text("Other")); },
     "library 11 ('Other') is not used"},
    // Counts and lengths
    {"string longer than the stream", false,
     [](Parts& p) { Set(p, "label", S().Hex("06 05000000 FFFFFFFF07 6869")); },
     "is 2147483647 bytes long but only"},
    {"length beyond 31 bits", false, [](Parts& p) { Set(p, "label", S().Hex("06 05000000 FFFFFFFF0F")); },
     "does not fit in 31 bits"},
    {"huge member count", false, [](Parts& p) { Set(p, "memberCount", S().I32(0x7FFFFFFF)); },
     "declares 2147483647 members"},
    {"negative member count", false, [](Parts& p) { Set(p, "memberCount", S().I32(-1)); },
     "declares -1 members"},
    {"huge run of nulls", false,
     [](Parts& p) {
       // The array has 4 slots and the two strings fill 2. The count has to be compared with the 2
       // left before any slots are filled, or these five bytes would ask for two billion entries.
       Set(p, "array6Items",
           S().Hex("06 08000000").Text("skin").Hex("06 09000000").Text("cap").Hex("0E FFFFFF7F"));
     },
     "a run of 2147483647 nulls in string array 6 does not fit its 2 remaining slots"},
    {"run of no nulls", false,
     [](Parts& p) {
       // The second run fills the 2 slots left, so the array would be complete and the empty run
       // is the only thing wrong.
       Set(p, "array6Items",
           S().Hex("06 08000000").Text("skin").Hex("06 09000000").Text("cap").Hex("0D 00 0D 02"));
     },
     "a run of 0 nulls"},
    {"negative array length", false, [](Parts& p) { Set(p, "array6", S().Hex("11 06000000 FFFFFFFF")); },
     "negative length -1"},
    {"huge int array", true, [](Parts& p) { Set(p, "array7", S().Hex("0F 07000000 FFFFFF7F 08")); },
     "int array 7 claims 2147483647 values"},
    {"byte array for ints", true, [](Parts& p) { Set(p, "array7", S().Hex("0F 07000000 04000000 02")); },
     "holds primitive type 2, not Int32"},
    {"list larger than its array", false, [](Parts& p) { Set(p, "list3Size", S().I32(5)); },
     "list 3 holds 5 items but its array 6 has room for 4"},
    {"negative list size", false, [](Parts& p) { Set(p, "list3Size", S().I32(-2)); },
     "list 3 has negative size -2"},
    // References and ids
    {"dangling list reference", false, [](Parts& p) { Set(p, "items", S().Hex("09 63000000")); },
     "member 'items' refers to object 99, which is not in the stream"},
    {"dangling string in an array", false,
     [](Parts& p) { Set(p, "array7Items", S().Hex("09 63000000 0D 03")); },
     "an item of string array 7 refers to object 99, which is not in the stream"},
    {"dangling class metadata", false, [](Parts& p) { Set(p, "list4", S().Hex("01 04000000 09000000")); },
     "takes its class from object 9, which has not appeared before it"},
    {"missing root", false,
     [](Parts& p) { Set(p, "header", S().Hex("00 63000000 FFFFFFFF 01000000 00000000")); },
     "the root object 99 is not in the stream"},
    {"root is a string", false,
     [](Parts& p) { Set(p, "header", S().Hex("00 05000000 FFFFFFFF 01000000 00000000")); },
     "the root object 5 is a string"},
    {"root is a list", false,
     [](Parts& p) { Set(p, "header", S().Hex("00 03000000 FFFFFFFF 01000000 00000000")); },
     "the root object 3 is of the runtime's class 'System.Collections.Generic.List`1"},
    {"duplicate string id", false,
     [](Parts& p) { Set(p, "array7Items", S().Hex("06 09000000").Text("skin").Hex("0D 03")); },
     "object id 9 is used twice"},
    {"duplicate array id", false, [](Parts& p) { Set(p, "array7", S().Hex("11 06000000 04000000")); },
     "object id 6 is used twice"},
    {"object with the library's id", false,
     [](Parts& p) { Set(p, "label", S().Hex("06 02000000").Text("hat")); },
     "id 2 names both a library and an object"},
    {"id zero", false, [](Parts& p) { Set(p, "label", S().Hex("06 00000000").Text("hat")); }, "the id 0"},
    {"list holding itself", false, [](Parts& p) { Set(p, "list3Items", S().Hex("09 03000000")); },
     "the items array of list 3 refers to object 3, which contains it: a reference cycle"},
    {"array holding itself", false, [](Parts& p) { Set(p, "array7Items", S().Hex("09 07000000 0D 03")); },
     "refers to object 7, which contains it"},
    {"list holding the root", false, [](Parts& p) { Set(p, "items", S().Hex("09 01000000")); },
     "member 'items' refers to object 1, which contains it"},
    {"object nobody references", false,
     [](Parts& p) { InsertBefore(p, "end", S().Hex("11 0B000000 00000000")); },
     "object 11 (a string array) is not referenced from the root"},
    // Values of the wrong shape
    {"string member refers to a list", false, [](Parts& p) { Set(p, "label", S().Hex("09 04000000")); },
     "member 'label' refers to object 4, which is an object of a class, not a string"},
    {"list member refers to a string", false,
     [](Parts& p) {
       // items now refers to the label's string. List 3 and its array lose their reference and are
       // removed below, since an object nobody refers to is an error of its own.
       Set(p, "items", S().Hex("09 05000000"));
       // List 4 gets a full class description of its own, since the one it could borrow goes away
       // with list 3.
       Set(p, "list4",
           S().Hex("04 04000000")
               .Text(STRING_LIST_TYPE)
               .I32(3)
               .Text("_items")
               .Text("_size")
               .Text("_version")
               .Hex("06 00 00  08 08"));
       Remove(p, "list3");
       Remove(p, "list3Items");
       Remove(p, "list3Size");
       Remove(p, "list3Version");
       Remove(p, "array6");
       Remove(p, "array6Items");
     },
     "refers to object 5, which is a string, not a List<string>"},
    {"list of another class", false,
     [](Parts& p) {
       // The member table still promises List<string> for items, while the object found there
       // calls itself List<int>. The two have to agree.
       Set(p, "list3",
           S().Hex("04 03000000")
               .Text(INT32_LIST_TYPE)
               .I32(3)
               .Text("_items")
               .Text("_size")
               .Text("_version")
               .Hex("06 00 00  08 08"));
     },
     "of class 'System.Collections.Generic.List`1[[System.Int32"},
    {"list without items", false, [](Parts& p) { Set(p, "list3Items", S().Hex("0A")); },
     "list 3 has no items array"},
    {"list items are a string", false,
     [](Parts& p) {
       Set(p, "list3Items", S().Hex("09 05000000"));
       Remove(p, "array6");
       Remove(p, "array6Items");
     },
     "which is a string, not a string array"},
    {"list member renamed", false,
     [](Parts& p) {
       // The number and types of the members stay right; only the name _size is changed.
       Set(p, "list3",
           S().Hex("04 03000000")
               .Text(STRING_LIST_TYPE)
               .I32(3)
               .Text("_items")
               .Text("_count")
               .Text("_version")
               .Hex("06 00 00  08 08"));
     },
     "unexpected member '_count'"},
    {"inline string where a list belongs", false,
     [](Parts& p) { Set(p, "items", S().Hex("06 0B000000").Text("x")); },
     "member 'items' holds a BinaryObjectString record, not a reference or null"},
    {"class record inside an array", false,
     [](Parts& p) { Set(p, "array7Items", S().Hex("01 0B000000 04000000").Hex("0D 03")); },
     "string array 7 holds a ClassWithId record"},
    {"string that is not UTF-8", false, [](Parts& p) { Set(p, "label", S().Hex("06 05000000 02 C328")); },
     "is not valid UTF-8"},
};

TEST(NrbfReader, RejectsCorruptStreams) {
  // The unchanged streams have to be readable first, or a case could be rejected for a fault it
  // shares with the original.
  ASSERT_NO_THROW(ReadRecord(Join(ScoresParts()), ScoresSchema()));
  ASSERT_NO_THROW(ReadRecord(Join(BagParts()), BagSchema()));
  for (const CorruptCase& c : CORRUPT_CASES) {
    SCOPED_TRACE(c.Name);
    // Built anew for each case, so that one change does not carry over into the next.
    Parts parts = c.Scores ? ScoresParts() : BagParts();
    c.Change(parts);
    const Bytes stream = Join(parts);
    // The message is compared, not just the exception type: a spoiled stream can be refused for
    // several reasons, and this shows that the intended check spoke.
    EXPECT_THAT(Message([&] { ReadRecord(stream, c.Scores ? ScoresSchema() : BagSchema()); }),
                ::testing::HasSubstr(c.Message));
  }
}

// .NET numbers objects densely; ids far apart are valid too and take the reader's other lookup path.
TEST(NrbfReader, FindsObjectsBySparseIds) {
  Parts parts = BagParts();
  // Only the label's string changes its id, from 5 to two billion. A table indexed by id would
  // need that many slots for a handful of objects.
  Set(parts, "label", S().Hex("06").I32(2'000'000'000).Text("hat"));
  EXPECT_EQ(ReadRecord(Join(parts), BagSchema()), BagPartsRecord());

  // The label still has this id from the change above, so the string in the array repeats it.
  Set(parts, "array7Items", S().Hex("06").I32(2'000'000'000).Text("skin").Hex("0D 03"));
  EXPECT_THAT(Message([&] { ReadRecord(Join(parts), BagSchema()); }),
              ::testing::HasSubstr("object id 2000000000 is used twice"));
  // One below an id that exists: the lookup must find nothing rather than settle for the nearest.
  Set(parts, "array7Items", S().Hex("09").I32(1'999'999'999).Hex("0D 03"));
  EXPECT_THAT(Message([&] { ReadRecord(Join(parts), BagSchema()); }),
              ::testing::HasSubstr("refers to object 1999999999, which is not in the stream"));
}

TEST(NrbfReader, ErrorsNameTheByteOffset) {
  Parts parts = BagParts();
  InsertBefore(parts, "end", S().Hex("20"));
  const Bytes stream = Join(parts);
  try {
    ReadRecord(stream, BagSchema());
    FAIL() << "no FormatError";
  } catch (const FormatError& e) {
    // MessageEnd is the last byte and the inserted 20 stands right before it, so the offset is
    // that of the refused record type: in a stream of 300 bytes it would be 298.
    EXPECT_EQ(e.Offset(), stream.size() - 2);
    EXPECT_EQ(std::string(e.what()), "byte " + std::to_string(stream.size() - 2) + ": " + e.Message());
  }
}

// .NET reads up to MessageEnd and leaves the rest of the stream alone; so does the reader, and it says
// how much it left.
TEST(NrbfReader, StopsAtMessageEndAndCountsTheBytesAfterIt) {
  // The second text is another MessageEnd byte. Reading stops at the first one, so this counts as
  // 1 trailing byte.
  for (const std::string_view extra : {"", "\x0B", "garbage after the end \x00\x01"}) {
    SCOPED_TRACE(extra.size());
    const Bytes stream = S().Append(Join(BagParts())).Raw(extra);
    // Starts at a wrong value, so that a count of 0 has to be written by the reader and cannot be
    // left over.
    std::size_t trailingBytes = 99;
    EXPECT_EQ(ReadRecord(stream, BagSchema(), {}, &trailingBytes), BagPartsRecord());
    EXPECT_EQ(trailingBytes, extra.size());
    EXPECT_EQ(ReadRecord(stream, BagSchema()), BagPartsRecord()) << "the count is optional";
  }
}

TEST(NrbfReader, NamesTheClassesItExpects) {
  const std::array schemas{ScoresSchema(), BagSchema()};
  // A well-formed stream whose class is in neither schema. It needs no members, since the class
  // name is enough for the refusal.
  const Bytes other = WriteRecord({"Ns.Other", std::string(DEFAULT_LIBRARY_NAME), {}});
  EXPECT_THAT(Message([&] { ReadRecord(other, schemas); }),
              ::testing::HasSubstr("class 'Ns.Other', expected 'Tests.Scores' or 'Tests.Bag'"));
}

TEST(NrbfReader, ReadsBooleansAsZeroOrOne) {
  const Schema schema{"T", {{"flag", MemberKind::Boolean}}};
  for (const bool value : {false, true}) {
    const Record record{"T", "L", {{"flag", value}}};
    EXPECT_EQ(ReadRecord(WriteRecord(record), schema), record);
  }
  // A C++ bool cannot carry a 2 into the writer, so the byte is changed in the finished stream.
  Bytes two = WriteRecord({"T", "L", {{"flag", true}}});
  two[two.size() - 2] = std::byte{2};  // the value, just before MessageEnd
  EXPECT_THAT(Message([&] { ReadRecord(two, schema); }), ::testing::HasSubstr("bool member 'flag' holds 2"));
}

// A few bytes can describe a list of two billion nulls, or many references to one long string: the
// limits bound what the reader builds from them.
TEST(NrbfReader, LimitsWhatSmallStreamsCanInflateTo) {
  const Schema schema{"T", {{"a", MemberKind::StringList}, {"b", MemberKind::StringList}}};
  // 40 strings of 100 bytes and 30 nulls make 70 items and 4000 bytes of text. Nulls count as
  // items, since each takes a slot in the result.
  const Record record{"T",
                      "L",
                      {{"a", std::optional<StringList>(StringList(40, std::string(100, 'x')))},
                       {"b", std::optional<StringList>(StringList(30, std::nullopt))}}};
  const Bytes stream = WriteRecord(record);
  // Both limits are inclusive: the exact totals pass, and one less of either fails below.
  EXPECT_EQ(ReadRecord(stream, schema, {.MaxItems = 70, .MaxStringBytes = 4000}), record);
  EXPECT_THAT(Message([&] { ReadRecord(stream, schema, {.MaxItems = 69, .MaxStringBytes = 4000}); }),
              ::testing::HasSubstr("the lists of the record hold more than 69 items"));
  EXPECT_THAT(Message([&] { ReadRecord(stream, schema, {.MaxItems = 70, .MaxStringBytes = 3999}); }),
              ::testing::HasSubstr("the strings of the record take more than 3999 bytes"));

  // 2^31 - 1 nulls in 40 bytes of array and list.
  const Bytes huge = S().Hex("00 01000000 FFFFFFFF 01000000 00000000 0C 02000000")
                         .Text("L")
                         .Hex("05 01000000")
                         .Text("T")
                         .I32(1)
                         .Text("a")
                         .Hex("03")
                         .Text(STRING_LIST_TYPE)
                         .I32(2)
                         .Hex("09 03000000  04 03000000")
                         .Text(STRING_LIST_TYPE)
                         .I32(3)
                         .Text("_items")
                         .Text("_size")
                         .Text("_version")
                         .Hex("06 00 00 08 08  09 04000000  FFFFFF7F 00000000")
                         .Hex("11 04000000 FFFFFF7F  0E FFFFFF7F  0B");
  // No limits are given, so the default of 1048576 items applies. List size, array length and run
  // of nulls all state 2147483647 and agree with each other, so it is the limit that stops the
  // reader and not a mismatch between counts.
  EXPECT_THAT(Message([&] {
                ReadRecord(huge, Schema{"T", {{"a", MemberKind::StringList}}});
              }),
              ::testing::HasSubstr("hold more than 1048576 items"));
}

}  // namespace
}  // namespace Engine::Nrbf::Test
