// The shop's save file "configuration.dat": its stream, when it is written, round trips across
// runs, and unreadable files; then the record on its own, stream by stream.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "progression/ShopModule.h"
#include "tests/progression/SaveRecordStreams.h"
#include "tests/progression/shop/ShopTestSupport.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;
using namespace ShopTesting;
using Engine::Nrbf::MemberKind;
using Engine::Nrbf::StringList;
using Testing::ContentFixture;
using Testing::TestWorld;

namespace {

// Turns a record into the text of its stream, so it can be passed to WriteFile and compared with
// FileText. The length goes along with the pointer because the stream holds zero bytes, which
// would end a C string early.
std::string Bytes(const Engine::Nrbf::Record& record) {
  const std::vector<std::byte> bytes = Engine::Nrbf::WriteRecord(record);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Binary mode keeps line ends as they are, so comparisons stay byte for byte. A file that cannot
// be opened gives an empty string, not an error.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ShopSaveFile, ABareStartWritesNothing) {
  ContentFixture content;
  TestWorld w(Booted(content));
  w.StepSeconds(2);
  EXPECT_EQ(ShopSaves(w), 0);
  EXPECT_FALSE(std::filesystem::exists(ShopModule::SavePath()));
  EXPECT_EQ(ShopModule::SavePath(), (w.DataDirectory() / "configuration.dat").string());
}

TEST(ShopSaveFile, TheFileIsOneRecordOfTheSaveClassWithItsMembersInOrder) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  TestWorld w(Booted(content));
  Shop().SaveSettings();
  EXPECT_EQ(ShopSaves(w), 1);
  const auto record = ReadSave(w.DataDirectory());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->ClassName, "KelTemplateNamespace.ShopModule+SaveData");
  EXPECT_EQ(record->LibraryName, Engine::Nrbf::DEFAULT_LIBRARY_NAME);
  // The whole schema is compared at once: class name, member names, their order and their kinds.
  // Renaming a member would also make existing files unreadable, as the test of unreadable files
  // shows.
  EXPECT_EQ(Engine::Nrbf::Schema::Of(*record),
            (Engine::Nrbf::Schema{"KelTemplateNamespace.ShopModule+SaveData",
                                  {{"coins", MemberKind::Int64},
                                   {"unlockedItems", MemberKind::StringList},
                                   {"equippedItems", MemberKind::StringList},
                                   {"nextFreeUnlock", MemberKind::String},
                                   {"nextFreeUnlockProgress", MemberKind::Int32}}}));
  EXPECT_EQ(*record->Get<std::optional<StringList>>("unlockedItems"), (StringList{"hat_none", "gown_none"}))
      << "the default items reach the file with the first write";
  EXPECT_EQ(*record->Get<std::optional<StringList>>("equippedItems"), StringList{});
  EXPECT_EQ(*record->Get<Engine::Nrbf::NullableString>("nextFreeUnlock"), std::nullopt)
      << "null until chosen";
  EXPECT_EQ(FileText(w.DataDirectory() / "configuration.dat"), Bytes(Shop().Data().ToRecord()));
}

TEST(ShopSaveFile, ARunPicksUpWhereThePreviousOneSaved) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  const ScratchDirectory scratch("round-trip");
  const std::filesystem::path& data = scratch.Path();
  // 9223372036854775800 is too large for 32 bits and lies far above 2^53, so a detour through an
  // int or a double on the way to the file would change it.
  constexpr int64_t HUGE_BALANCE = std::numeric_limits<int64_t>::max() - 7;
  {
    // The first world lives in its own block and is gone before the second boots on the same
    // directory, so whatever the second one knows has come from the file.
    TestWorld first(Booted(content, data));
    ShopModule& shop = Shop();
    // The false passed to the first three calls keeps them from writing. Their changes stay in
    // memory and reach the file with the next call that does write.
    shop.IncrementCoins(HUGE_BALANCE, false);
    shop.UnlockCustomizationItem(shop.GetCustomizationByID("hat_b"), false);
    shop.EquipCustomizationItem(shop.GetCustomizationByID("hat_b"), false);
    int current = 0, total = 0;
    shop.GetNextFreeCustomizationItem(true, current, total);  // writes
    current = total = 0;
    shop.GetNextFreeCustomizationItem(true, current, total);                 // writes
    shop.EquipCustomizationItem(shop.GetCustomizationByID("gown_b"), true);  // worn, not owned; writes
    // The three writes are the two calls that advance the free unlock and the last equip; the
    // calls with false add none.
    EXPECT_EQ(ShopSaves(first), 3);
  }
  TestWorld second(Booted(content, data));
  ShopModule& shop = Shop();
  EXPECT_EQ(shop.Coins(), HUGE_BALANCE);
  EXPECT_TRUE(shop.IsCustomizationUnlocked("hat_b"));
  // Wearing and owning are kept apart: gown_b was equipped without being unlocked, so it comes
  // back worn but still locked.
  EXPECT_FALSE(shop.IsCustomizationUnlocked("gown_b"));
  EXPECT_EQ(IdsOf(shop.GetActiveCustomizations()), (std::vector<std::string>{"hat_b", "gown_b"}));
  EXPECT_EQ(shop.Data().NextFreeUnlockProgress, 2);
  ASSERT_TRUE(shop.Data().NextFreeUnlock);
  int current = 0, total = 0;
  // With false the call reports the target without advancing it, so current is still the saved 2.
  // The comparison is with the saved ID and not a fixed one, so it holds whichever item was
  // picked.
  EXPECT_EQ(shop.GetNextFreeCustomizationItem(false, current, total)->ID(), *shop.Data().NextFreeUnlock)
      << "the saved target is kept";
  EXPECT_EQ(current, 2);
  EXPECT_EQ(total, 4);
  EXPECT_EQ(ShopSaves(second), 0);
  EXPECT_EQ(second.CountLogs(Engine::LogKind::Exception), 0) << second.LogText();
}

TEST(ShopSaveFile, AnUnreadableFileIsLoggedAndReplacedByAFreshRecord) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  // Both altered records start from a valid one and differ in a single name, of the class or of
  // the first member, so the load has to fail on that difference alone.
  Engine::Nrbf::Record otherClass = ShopModule::SaveData{.Coins = 50}.ToRecord();
  otherClass.ClassName = "KelTemplateNamespace.GalleryModule+SaveData";
  Engine::Nrbf::Record renamed = ShopModule::SaveData{.Coins = 50}.ToRecord();
  renamed.Members[0].Name = "money";
  // The valid record holds 50 coins and hat_a, so the truncated copy would betray a partial load:
  // either value turning up below means that data from a broken file was taken over.
  const std::string valid = Bytes(ShopModule::SaveData{.Coins = 50, .UnlockedItems = {"hat_a"}}.ToRecord());
  struct Case {
    const char* Label;
    std::string Bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"not a stream", "coins=50\n"},
      {"truncated", valid.substr(0, valid.size() - 9)},
      {"another class", Bytes(otherClass)},
      {"another member", Bytes(renamed)},
  };
  for (const Case& c : cases) {
    const ScratchDirectory scratch("corrupt");
    const std::filesystem::path& data = scratch.Path();
    Testing::WriteFile(data / "configuration.dat", c.Bytes);
    TestWorld w(Booted(content, data));
    w.Step(2);
    // Exactly one entry after two frames: the failure is logged once at loading and not again
    // frame by frame.
    EXPECT_EQ(w.CountLogs(Engine::LogKind::Exception), 1) << c.Label << "\n" << w.LogText();
    EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Exception, "configuration.dat")) << c.Label;
    ShopModule& shop = Shop();
    EXPECT_EQ(shop.Coins(), 0) << c.Label;
    EXPECT_FALSE(shop.IsCustomizationUnlocked("hat_a")) << c.Label;
    EXPECT_TRUE(shop.IsCustomizationUnlocked("hat_none")) << c.Label;
    EXPECT_EQ(FileText(data / "configuration.dat"), c.Bytes) << c.Label << ": untouched until the next write";
    // This write replaces the broken file. The total is 5 and not 55, which shows that the 50
    // coins of the old file were not added in.
    shop.IncrementCoins(5, true);
    const auto record = ReadSave(data);
    ASSERT_TRUE(record) << c.Label;
    EXPECT_EQ(*record->Get<int64_t>("coins"), 5) << c.Label;
  }
}

TEST(ShopSaveFile, AFolderInPlaceOfTheFileIsLoggedAndTheShopGoesOn) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  const ScratchDirectory scratch("folder");
  const std::filesystem::path& data = scratch.Path();
  // A directory under the file's name makes both reading and writing fail, without relying on file
  // permissions, which a run with administrator rights could bypass.
  std::filesystem::create_directories(data / "configuration.dat");
  TestWorld w(Booted(content, data));
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Exception), 1) << w.LogText();
  Shop().IncrementCoins(7, true);  // the write fails and is logged; the balance stays in memory
  EXPECT_EQ(Shop().Coins(), 7);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Exception), 2) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Exception, "Cannot write the save file")) << w.LogText();
  EXPECT_EQ(ShopSaves(w), 0);
}

TEST(ShopSaveFile, AFileWithBytesAfterItsRecordIsReadWithAWarning) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  const ScratchDirectory scratch("trailing");
  const std::filesystem::path& data = scratch.Path();
  const std::string valid = Bytes(ShopModule::SaveData{.Coins = 50, .UnlockedItems = {"hat_a"}}.ToRecord());
  // The record is complete and the three bytes follow its end, so this case gives a warning and
  // keeps the data, unlike the truncated one, which gives an exception and a fresh record.
  Testing::WriteFile(data / "configuration.dat", valid + "xyz");
  TestWorld w(Booted(content, data));
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Exception), 0) << w.LogText();
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Warning), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Warning, "3 bytes after the end of its record"))
      << w.LogText();
  EXPECT_EQ(Shop().Coins(), 50);
  EXPECT_TRUE(Shop().IsCustomizationUnlocked("hat_a"));
  Shop().SaveSettings();
  EXPECT_EQ(FileText(data / "configuration.dat"), Bytes(Shop().Data().ToRecord()))
      << "the next write leaves out the trailing bytes";
}

TEST(ShopSaveFile, NullListsAndIdsReadAsEmptyAndANegativeBalanceAsZero) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  const ScratchDirectory scratch("nulls");
  const std::filesystem::path& data = scratch.Path();
  // The record starts out valid and members are then overwritten by index, in schema order: 0 is
  // the coins, 1 the unlocked and 2 the equipped items. The progress of 3 is left alone to show
  // that the rest is still read.
  Engine::Nrbf::Record record = ShopModule::SaveData{.NextFreeUnlockProgress = 3}.ToRecord();
  record.Members[0].Value = int64_t{-40};
  record.Members[1].Value = std::optional<StringList>(StringList{"hat_a", std::nullopt, "hat_b"});
  record.Members[2].Value = std::optional<StringList>();
  Testing::WriteFile(data / "configuration.dat", Bytes(record));
  TestWorld w(Booted(content, data));
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Exception), 0) << w.LogText();
  ShopModule& shop = Shop();
  EXPECT_EQ(shop.Coins(), 0);
  // The null entry is dropped, the two IDs keep their order, and the default items that the file
  // did not list are added behind them.
  EXPECT_EQ(shop.Data().UnlockedItems, (std::vector<std::string>{"hat_a", "hat_b", "hat_none", "gown_none"}));
  EXPECT_TRUE(shop.Data().EquippedItems.empty());
  EXPECT_EQ(shop.Data().NextFreeUnlockProgress, 3);
}

TEST(ShopSaveFile, ResetSettingsDeletesTheFileAndStartsAFreshRecord) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  // Both calls write, so there is a file for the reset to delete. Without it the check for a
  // deleted file would pass and prove nothing, hence the ASSERT below.
  shop.IncrementCoins(900, true);
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("hat_a"), true);
  ASSERT_TRUE(std::filesystem::exists(ShopModule::SavePath()));
  shop.ResetSettings();
  EXPECT_FALSE(std::filesystem::exists(ShopModule::SavePath()));
  EXPECT_EQ(shop.Coins(), 0);
  EXPECT_TRUE(shop.Data().UnlockedItems.empty());
  // The list in the record is empty by now, so this answer comes from owned IDs that the module
  // holds apart from it.
  EXPECT_TRUE(shop.IsCustomizationUnlocked("hat_a")) << "owned IDs stay until the next start";
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Exception), 0) << w.LogText();
}

// The record on its own, against the schema the module reads with: the layout byte for byte, round
// trips and broken streams.

namespace {
namespace Streams = SaveRecordTesting;
using Stream = Engine::Nrbf::Test::Bytes;

// Returns the message of the FormatError that reading raises, so tests can match its wording. A
// stream that reads without error gives a marker text that fits none of the expected messages; an
// exception of another type passes through and fails the test.
std::string FormatErrorOf(const Stream& stream) {
  try {
    Engine::Nrbf::ReadRecord(stream, ShopModule::SaveData::Schema());
  } catch (const Engine::Nrbf::FormatError& e) {
    return e.what();
  }
  return "(no FormatError)";
}

ShopModule::SaveData Read(const Stream& stream) {
  return ShopModule::SaveData::FromRecord(Engine::Nrbf::ReadRecord(stream, ShopModule::SaveData::Schema()));
}
}  // namespace

TEST(ShopSaveRecord, IsWrittenAndReadAsDotNetLaysItOut) {
  // Writing and reading are checked against the same prepared bytes, because a round trip alone
  // would not notice a mistake made the same way in both directions. Hex text keeps a mismatch
  // readable.
  EXPECT_EQ(Streams::ToHex(Engine::Nrbf::WriteRecord(Streams::ShopPartsData().ToRecord())),
            Streams::ToHex(Streams::Join(Streams::ShopParts())));
  EXPECT_EQ(Read(Streams::Join(Streams::ShopParts())), Streams::ShopPartsData());
}

TEST(ShopSaveRecord, AFreshRecordsEmptyListsShareOneEmptyArray) {
  using Streams::S;
  using Streams::STRING_LIST_TYPE;
  // Both lists reference string[0] with id 5; the second list's record is a ClassWithId.
  const Stream expected = S().Hex("00 01000000 FFFFFFFF 01000000 00000000")
                              .Hex("0C 02000000")
                              .Text(Engine::Nrbf::DEFAULT_LIBRARY_NAME)
                              .Hex("05 01000000")
                              .Text(ShopModule::SaveData::CLASS_NAME)
                              .I32(5)
                              .Text("coins")
                              .Text("unlockedItems")
                              .Text("equippedItems")
                              .Text("nextFreeUnlock")
                              .Text("nextFreeUnlockProgress")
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
  // The writer has to put the empty array in the stream once, and the reader has to follow both
  // references to it. A writer that gave each list its own array would still pass a round trip but
  // fail here.
  EXPECT_EQ(Streams::ToHex(Engine::Nrbf::WriteRecord(ShopModule::SaveData{}.ToRecord())),
            Streams::ToHex(expected));
  EXPECT_EQ(Read(expected), ShopModule::SaveData{});
}

// The second list's full record comes first and the first list is a ClassWithId of it; one array is
// 300 long (a run of 297 nulls), and its strings refer both back to the root's string and forward to
// a string inside the later array.
TEST(ShopSaveRecord, ReadsListsInOtherOrderAndForwardReferences) {
  using Streams::S;
  using Streams::STRING_LIST_TYPE;
  // The writer puts the first list first, as the test above shows. A reader that relies on that
  // order, or that wants a reference resolved as soon as it meets it, fails on this stream.
  const Stream stream = S().Hex("00 01000000 FFFFFFFF 01000000 00000000")
                            .Hex("0C 02000000")
                            .Text("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")
                            .Hex("05 01000000")
                            .Text(ShopModule::SaveData::CLASS_NAME)
                            .I32(5)
                            .Text("coins")
                            .Text("unlockedItems")
                            .Text("equippedItems")
                            .Text("nextFreeUnlock")
                            .Text("nextFreeUnlockProgress")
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
  // Three strings remain of the 300 entries; the nulls leave no trace. In unlockedItems,
  // skin_default stands in the array itself, shirt_red is found in the later array and hat_cowboy
  // is the root's string. equippedItems takes skin_default back from the earlier array.
  EXPECT_EQ(Read(stream), (ShopModule::SaveData{.Coins = 1'234'567'890'123,
                                                .UnlockedItems = {"skin_default", "shirt_red", "hat_cowboy"},
                                                .EquippedItems = {"skin_default", "shirt_red"},
                                                .NextFreeUnlock = "hat_cowboy",
                                                .NextFreeUnlockProgress = 7}));
}

TEST(ShopSaveRecord, ComesBackThroughTheStreamUnchanged) {
  std::vector<std::string> seventeen;
  for (int i = 0; i < 17; ++i) {
    seventeen.push_back("item_" + std::to_string(i));
  }
  // The second record has strings of one to four UTF-8 bytes per character, some of them in both
  // lists, and an ID of 300 characters, whose length no longer fits the format's single length
  // byte with seven usable bits. The third balance is 2^53 + 1, which a double would round to
  // 9007199254740992.
  const ShopModule::SaveData records[] = {
      {},
      {.Coins = std::numeric_limits<int64_t>::max(),
       .UnlockedItems = {"hat", "шляпа", "帽子", "🎩"},
       .EquippedItems = {"hat", "🎩"},
       .NextFreeUnlock = std::string(300, 'z'),
       .NextFreeUnlockProgress = 41},
      {.Coins = 9'007'199'254'740'993, .UnlockedItems = seventeen, .NextFreeUnlock = ""},
  };
  for (const ShopModule::SaveData& data : records) {
    SCOPED_TRACE(&data - records);
    EXPECT_EQ(Read(Engine::Nrbf::WriteRecord(data.ToRecord())), data);
  }
}

TEST(ShopSaveRecord, RejectsStreamsOfAnotherShape) {
  using Streams::INT32_LIST_TYPE;
  using Streams::S;
  const Stream valid = Streams::Join(Streams::ShopParts());
  // Tries each proper prefix of the valid stream, from no bytes to one byte short; the full length
  // is left out since it reads without error. A cut has to end in a FormatError that opens with
  // the byte position, not in a half-filled record.
  for (std::size_t length = 0; length < valid.size(); ++length) {
    EXPECT_THAT(FormatErrorOf(Stream(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length))),
                ::testing::StartsWith("byte "))
        << "cut at " << length;
  }
  // Change edits named parts of a valid stream, and Message is a piece of the error text expected
  // for it. The other parts stay intact, so the error comes from that one change.
  struct Case {
    const char* Name;
    std::function<void(Streams::Parts&)> Change;
    const char* Message;
  };
  const Case cases[] = {
      {"the gallery's class",
       [](Streams::Parts& p) {
         Streams::Set(p, "class",
                      S().Hex("05 01000000").Text(KelTemplateNamespace::GallerySaveData::CLASS_NAME));
       },
       "expected 'KelTemplateNamespace.ShopModule+SaveData'"},
      {"a 32-bit balance",
       [](Streams::Parts& p) {
         // The value shrinks to four bytes along with its type, so the stream stays well formed
         // and is refused for the type, not for bytes out of step.
         Streams::Set(p, "coinsType", S().Hex("08"));
         Streams::Set(p, "coins", S().I32(5));
       },
       "member 'coins' is stored as int, expected long"},
      {"worn items as numbers",
       [](Streams::Parts& p) { Streams::Set(p, "equippedType", S().Text(INT32_LIST_TYPE)); },
       "member 'equippedItems' is stored as List<int>, expected List<string>"},
      {"no free-unlock progress",
       [](Streams::Parts& p) {
         // Dropping a member touches five parts: the count, the names, the type codes, the extra
         // type information and the value. Leaving one behind would shift what follows and could
         // give a different error.
         Streams::Set(p, "memberCount", S().I32(4));
         Streams::Set(p, "memberNames",
                      S().Text("coins").Text("unlockedItems").Text("equippedItems").Text("nextFreeUnlock"));
         Streams::Set(p, "memberTypes", S().Hex("00 03 03 01"));
         Streams::Remove(p, "progressType");
         Streams::Remove(p, "progress");
       },
       "has 4 members, expected 5"},
  };
  for (const Case& c : cases) {
    Streams::Parts parts = Streams::ShopParts();
    c.Change(parts);
    EXPECT_THAT(FormatErrorOf(Streams::Join(parts)), ::testing::HasSubstr(c.Message)) << c.Name;
  }
}
