// "levels.dat": the record's layout, when it is written, a round trip across restarts, and files that
// cannot be read or hold damaged values; then the record on its own, stream by stream.

#include <climits>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "tests/progression/SaveRecordStreams.h"
#include "tests/progression/gallery/GalleryTestSupport.h"

using namespace GalleryTesting;
namespace Nrbf = Engine::Nrbf;

// Gallery progress travels from a SaveData struct to an NRBF record, on to the bytes of
// levels.dat, and back. Most of the tests with a Game put a file into a SharedData directory, or
// let one game leave it there, before the Game is built, because loading happens at start-up.
// Installing the configuration then writes the file again, so ReadSave shows what the module made
// of the stored data. The GallerySaveRecord tests need no game: they run WriteRecord and
// ReadRecord against SaveData::Schema() and streams put together from parts.
TEST(GallerySaveFile, TheRecordIsTheSaveDataClassWithItsMembersInOrder) {
  const Nrbf::Record record = SaveData{}.ToRecord();
  EXPECT_EQ(record.ClassName, "KelTemplateNamespace.GalleryModule+SaveData");
  EXPECT_EQ(record.LibraryName, Nrbf::DEFAULT_LIBRARY_NAME);
  // Names and kinds are listed in the order the members take in the stream. The spelling counts
  // too: the member is "activeLevelID" while the C++ field is ActiveLevelId, and a stream with the
  // field's spelling is refused by the schema further down.
  const Nrbf::Schema expected{"KelTemplateNamespace.GalleryModule+SaveData",
                              {{"passedLevels", Nrbf::MemberKind::StringList},
                               {"highscores", Nrbf::MemberKind::Int32List},
                               {"activeLevelIndex", Nrbf::MemberKind::Int32},
                               {"activeLevelID", Nrbf::MemberKind::String},
                               {"stage", Nrbf::MemberKind::Int32},
                               {"checkpoint", Nrbf::MemberKind::Int32},
                               {"totalPlayedLevelCount", Nrbf::MemberKind::Int32}}};
  // The layout is checked from two sides: the schema derived from a written record and the one
  // handed to ReadRecord. If they drifted apart, the module would refuse the files it writes
  // itself.
  EXPECT_EQ(Nrbf::Schema::Of(record), expected);
  EXPECT_EQ(SaveData::Schema(), expected);
  // A fresh record: empty lists (not null), no active level ID, zeros.
  EXPECT_EQ(*record.Get<std::optional<Nrbf::StringList>>("passedLevels"), Nrbf::StringList{});
  // Comparing the optional with a plain list is false when the optional is empty, so this tells a
  // null list from an empty one.
  EXPECT_EQ(*record.Get<std::optional<Nrbf::Int32List>>("highscores"), Nrbf::Int32List{});
  EXPECT_EQ(*record.Get<Nrbf::NullableString>("activeLevelID"), std::nullopt);
  for (const char* name : {"activeLevelIndex", "stage", "checkpoint", "totalPlayedLevelCount"}) {
    EXPECT_EQ(*record.Get<int32_t>(name), 0) << name;
  }
}

// One game runs through every row, and each row compares the save count before and after its own
// action. A save too many is caught just like a missing one.
TEST(GallerySaveFile, IsWrittenExactlyAtTheSavePoints) {
  struct Case {
    const char* Action;
    std::function<void(GalleryModule&)> Run;
    int Saves;
  };
  // The rows build on each other, so their order matters. Score 10 is the first completion of L0,
  // 20 beats it, and the second 20 only ties and therefore writes nothing. ResetSettings comes
  // last because the file it deletes is looked for after the loop.
  const Case cases[] = {
      {"SetActiveLevel", [](GalleryModule& g) { g.SetActiveLevel("L1"); }, 1},
      {"SetActiveLevel of an unknown ID", [](GalleryModule& g) { g.SetActiveLevel("nope"); }, 1},
      {"IncrementActiveLevel", [](GalleryModule& g) { g.IncrementActiveLevel(); }, 1},
      {"SubmitScore, first completion", [](GalleryModule& g) { g.SubmitScore("L0", 10); }, 1},
      {"SubmitScore, better", [](GalleryModule& g) { g.SubmitScore("L0", 20); }, 1},
      {"SubmitScore, not better", [](GalleryModule& g) { g.SubmitScore("L0", 20); }, 0},
      {"UnlockAllLevels", [](GalleryModule& g) { g.UnlockAllLevels(); }, 1},
      {"SaveSettings", [](GalleryModule& g) { g.SaveSettings(); }, 1},
      {"LoadSettings", [](GalleryModule& g) { g.LoadSettings(); }, 0},
      {"the configuration in force again", [](GalleryModule& g) { g.SetConfiguration(g.Configuration()); },
       0},
      {"no configuration", [](GalleryModule& g) { g.SetConfiguration(nullptr); }, 0},
      {"a new configuration",
       [](GalleryModule& g) {
         // Other level IDs in a new object make this a real change of configuration, unlike the
         // two rows before it, and that costs one write.
         g.SetConfiguration(GalleryConfiguration::CreateFrom({"A", "B"}, {nullptr, nullptr}));
       },
       1},
      {"reading",
       [](GalleryModule& g) {
         int stage = 0, checkpoint = 0;
         g.GetCurrentProgress(stage, checkpoint);
         g.GetNextProgress(stage);
         (void)g.GetHighscore("A");
         (void)g.ActiveLevel();
         (void)g.TotalPlayedLevelCount();
         // Opening the gallery counts as reading: it must not touch the file.
         g.OnGalleryOpening();
       },
       0},
      {"ResetSettings", [](GalleryModule& g) { g.ResetSettings(); }, 0},
  };
  Game game({.Levels = 3});
  EXPECT_EQ(game.SaveCount(), 1) << "start-up writes once, when the default configuration is installed";
  for (const Case& c : cases) {
    // Taking the difference keeps the start-up write and the saves of earlier rows out of the
    // result.
    const int before = game.SaveCount();
    c.Run(game.Gallery());
    EXPECT_EQ(game.SaveCount() - before, c.Saves) << c.Action;
  }
  // Deleting does not count as a save, so the 0 in the last row could not show that the file is
  // gone; this check does.
  EXPECT_FALSE(std::filesystem::exists(game.SaveFilePath())) << "ResetSettings deletes the file";
}

TEST(GallerySaveFile, ANamedConfigurationAtStartIsInstalledAndWrittenAfterTheDefault) {
  Testing::ContentFixture content;
  content.WriteResource("Default Gallery Config", ConfigJson({"D0", "D1"}, 0, false));
  content.WriteResource("GalleryConfiguration", ConfigJson({"N0", "N1", "N2"}, 0, false));
  Game game(content, {});
  // Each of the two installations writes once: first the default configuration, then the named
  // one.
  EXPECT_EQ(game.SaveCount(), 2);
  EXPECT_EQ(game.Gallery().Configuration()->Name(), "GalleryConfiguration");
  EXPECT_EQ(game.Gallery().ActiveLevel().ID, "N0");
  // The file has to hold the outcome of the second installation. D0 from the default list does not
  // occur in the named one, so the active level moves to N0.
  EXPECT_EQ(ReadSave(game.DataDirectory()).ActiveLevelId, "N0");
}

TEST(GallerySaveFile, EverythingComesBackAfterARestart) {
  // Declared outside the inner block so that both games use the same directory, one after the
  // other.
  SharedData data;
  SaveData before;
  {
    // The block ends the first game before the second one opens the same file.
    Game game({.Levels = 5, .CheckpointsPerLevel = 2}, data.Directory());
    GalleryModule& gallery = game.Gallery();
    gallery.SubmitScore("L0", 40);
    gallery.IncrementActiveLevel();
    gallery.SubmitScore("L1", 75);
    gallery.IncrementActiveLevel();
    gallery.IncrementActiveLevel();
    // Read while the first game is still alive, so the progress must have reached the disk through
    // the calls above and not through some write at shutdown.
    before = ReadSave(data.Directory());
  }
  // L2 was left by a move without a score, so it is missing here: moving on alone does not pass a
  // level. The two lists run in parallel, 40 belonging to L0 and 75 to L1.
  EXPECT_EQ(before.PassedLevels, (std::vector<std::string>{"L0", "L1"}));
  EXPECT_EQ(before.Highscores, (std::vector<int32_t>{40, 75}));
  EXPECT_EQ(before.ActiveLevelIndex, 3);
  EXPECT_EQ(before.ActiveLevelId, "L3");
  // Three moves with two checkpoints to a stage give 3 = 1 * 2 + 1, hence stage 1 and checkpoint
  // 1.
  EXPECT_EQ(before.Stage, 1);
  EXPECT_EQ(before.Checkpoint, 1);
  EXPECT_EQ(before.TotalPlayedLevelCount, 3);

  Game restarted({.Levels = 5, .CheckpointsPerLevel = 2}, data.Directory());
  GalleryModule& gallery = restarted.Gallery();
  EXPECT_EQ(gallery.ActiveLevelIndex(), 3);
  EXPECT_EQ(gallery.TotalPlayedLevelCount(), 3);
  EXPECT_EQ(gallery.GetHighscore("L0"), 40);
  EXPECT_EQ(gallery.GetHighscore("L1"), 75);
  EXPECT_EQ(gallery.CompletedLevelCount(), 2);
  int stage = 0, checkpoint = 0;
  gallery.GetCurrentProgress(stage, checkpoint);
  EXPECT_EQ(stage, 1);
  EXPECT_EQ(checkpoint, 1);
  EXPECT_EQ(ReadSave(data.Directory()), before) << "the start-up write holds the same record";
  // A file the module wrote itself must load without a complaint; a warning here would mean that
  // the mending of damaged values also acts on sound ones.
  EXPECT_EQ(restarted.World().CountLogs(Engine::LogKind::Exception), 0) << restarted.World().LogText();
  EXPECT_EQ(restarted.World().CountLogs(Engine::LogKind::Warning), 0) << restarted.World().LogText();
}

TEST(GallerySaveFile, AnUnreadableFileIsLoggedAndReplacedByAFreshRecordAndPlayGoesOn) {
  // Each number differs from that of a fresh record except the checkpoint, so anything taken over
  // from a half-read file would show up in the checks below.
  SaveData progress{.PassedLevels = {"L0", "L1"},
                    .Highscores = {10, 20},
                    .ActiveLevelIndex = 2,
                    .ActiveLevelId = "L2",
                    .Stage = 4,
                    .Checkpoint = 0,
                    .TotalPlayedLevelCount = 9};
  const std::string valid = SaveBytes(progress);
  // This is a well-formed record of another class. It has to be refused for what it describes, not
  // because its bytes are broken.
  Nrbf::Record shop{"KelTemplateNamespace.ShopModule+SaveData",
                    std::string(Nrbf::DEFAULT_LIBRARY_NAME),
                    {{"coins", int64_t{500}},
                     {"unlockedItems", std::optional<Nrbf::StringList>(Nrbf::StringList{"hat"})},
                     {"equippedItems", std::optional<Nrbf::StringList>(Nrbf::StringList{})},
                     {"nextFreeUnlock", Nrbf::NullableString()},
                     {"nextFreeUnlockProgress", int32_t{3}}}};
  const std::vector<std::byte> shopBytes = Nrbf::WriteRecord(shop);
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  // The cuts range from half the file to a single missing byte, since a record counts only when it
  // is complete. The shop's bytes are copied with an explicit size because they contain zeros, at
  // which a plain C string would end.
  const Case cases[] = {
      {"garbage", "this is not a save file at all \x01\x02\x03\xff"},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"one byte short", valid.substr(0, valid.size() - 1)},
      {"empty", ""},
      {"the shop's record", std::string(reinterpret_cast<const char*>(shopBytes.data()), shopBytes.size())},
  };
  for (const Case& c : cases) {
    SharedData data;
    // The file must be in place before the Game is built, because it is read during start-up.
    WriteBytes(data.Directory() / "levels.dat", c.Bytes);
    Game game({.Levels = 3}, data.Directory());
    GalleryModule& gallery = game.Gallery();
    // Exactly one exception is logged, for the failed read. The write that follows at start-up
    // succeeds and adds none.
    EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Exception), 1) << c.Name << "\n"
                                                                     << game.World().LogText();
    EXPECT_EQ(gallery.ActiveLevelIndex(), 0) << c.Name;
    EXPECT_EQ(gallery.TotalPlayedLevelCount(), 0) << c.Name;
    // A level without a stored score answers -1, which keeps it apart from a real score of 0.
    EXPECT_EQ(gallery.GetHighscore("L0"), -1) << c.Name;
    // Installing the configuration wrote a fresh record over the unreadable one.
    SaveData fresh;
    // Installing the configuration makes the first level active, so the ID is the one field in
    // which the new file differs from a default SaveData.
    fresh.ActiveLevelId = "L0";
    EXPECT_EQ(ReadSave(data.Directory()), fresh) << c.Name;
    // The game goes on.
    gallery.IncrementActiveLevel();
    game.World().Step(3);
    EXPECT_EQ(gallery.ActiveLevelIndex(), 1) << c.Name;
    // The count starts from 0, so one move gives 1; the 9 stored in the damaged file must not come
    // through.
    EXPECT_EQ(ReadSave(data.Directory()).TotalPlayedLevelCount, 1) << c.Name;
  }
}

TEST(GallerySaveFile, ASaveFileThatCannotBeReadOrWrittenIsLoggedAndPlayGoesOnInMemory) {
  // The nested folder keeps "levels.dat" from being empty, so an ordinary remove could not clear
  // it out of the way either.
  SharedData data;
  // A folder where the file should be: it cannot be read, nor replaced by a file.
  std::filesystem::create_directories(data.Directory() / "levels.dat" / "inside");
  Game game({.Levels = 3}, data.Directory());
  GalleryModule& gallery = game.Gallery();
  // Both the read and the write at start-up fail, and each is logged as an exception.
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Exception), 2) << game.World().LogText();
  EXPECT_TRUE(game.World().HasLogContaining(Engine::LogKind::Exception, "Cannot read the save file"))
      << game.World().LogText();
  EXPECT_TRUE(game.World().HasLogContaining(Engine::LogKind::Exception, "Cannot write the save file"))
      << game.World().LogText();
  // The failures are reported as exceptions alone, not a second time as errors.
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Error), 0) << game.World().LogText();
  // A write that fails does not count as a save.
  EXPECT_EQ(game.SaveCount(), 0);
  gallery.SubmitScore("L0", 30);
  gallery.IncrementActiveLevel();
  // From here on the values can come only from memory, as nothing was stored.
  EXPECT_EQ(gallery.GetHighscore("L0"), 30);
  EXPECT_EQ(gallery.ActiveLevelIndex(), 1);
  EXPECT_EQ(gallery.TotalPlayedLevelCount(), 1);
  game.World().Step(2);
  // The moves tried to save as well; none of those attempts may have replaced the folder.
  EXPECT_TRUE(std::filesystem::is_directory(data.Directory() / "levels.dat"));
}

TEST(GallerySaveFile, DamageTheFormatCannotSeeIsMendedWithAWarning) {
  // Ids and Scores are what the file holds; PassedLevels and Highscores are what must be left
  // after loading.
  struct Case {
    const char* Name;
    std::optional<Nrbf::StringList> Ids;
    std::optional<Nrbf::Int32List> Scores;
    std::vector<std::string> PassedLevels;
    std::vector<int32_t> Highscores;
  };
  // A surplus score is dropped, so 6 goes, and a missing one becomes 0. A null ID takes its own
  // score with it: without L1's place and its 2, L2 still keeps 3. A repeated level stays at its
  // first place, and of its scores 4 and 9 the 9 remains.
  const Case cases[] = {
      {"more scores than levels", Nrbf::StringList{"L0"}, Nrbf::Int32List{5, 6}, {"L0"}, {5}},
      {"more levels than scores", Nrbf::StringList{"L0", "L1"}, Nrbf::Int32List{5}, {"L0", "L1"}, {5, 0}},
      {"null lists", std::nullopt, std::nullopt, {}, {}},
      {"a null level ID",
       Nrbf::StringList{"L0", std::nullopt, "L2"},
       Nrbf::Int32List{1, 2, 3},
       {"L0", "L2"},
       {1, 3}},
      {"a level twice", Nrbf::StringList{"L1", "L0", "L1"}, Nrbf::Int32List{4, 7, 9}, {"L1", "L0"}, {9, 7}},
  };
  for (const Case& c : cases) {
    // The values are put into the record directly because the plain string vector in SaveData has
    // no way to hold a null. Indices 0 and 1 are passedLevels and highscores, in the order fixed
    // by the first test.
    Nrbf::Record record = SaveData{}.ToRecord();
    record.Members[0].Value = c.Ids;
    record.Members[1].Value = c.Scores;
    SharedData data;
    WriteBytes(data.Directory() / "levels.dat", [&] {
      const std::vector<std::byte> bytes = Nrbf::WriteRecord(record);
      // The size is passed along because the stream contains zero bytes.
      return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }());
    Game game({.Levels = 3}, data.Directory());
    // One warning covers the whole record, however much was mended: the row with null lists has
    // two damaged members and still logs one.
    EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Warning), 1) << c.Name << "\n"
                                                                   << game.World().LogText();
    EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Exception), 0) << c.Name << "\n"
                                                                     << game.World().LogText();
    // The start-up write stores the mended lists, so the next start finds nothing left to repair.
    const SaveData saved = ReadSave(data.Directory());
    EXPECT_EQ(saved.PassedLevels, c.PassedLevels) << c.Name;
    EXPECT_EQ(saved.Highscores, c.Highscores) << c.Name;
    for (size_t k = 0; k < c.PassedLevels.size(); ++k) {
      // Asking by ID proves that each score stayed with its level when entries around it were
      // removed.
      EXPECT_EQ(game.Gallery().GetHighscore(c.PassedLevels[k]), c.Highscores[k]) << c.Name;
    }
  }
}

TEST(GallerySaveFile, StoredNumbersOutsideTheirRangeAreBroughtBackOrHeld) {
  struct Case {
    const char* Name;
    SaveData Saved;
    int Checkpoint;  // after start-up
    int Stage;       // after one move
    int Played;      // after one move
  };
  // With four checkpoints to a stage, L5 gives 5 % 4 = 1 and L6 gives 6 % 4 = 2 in place of 9 and
  // -3. The last two rows sit at INT32_MAX, where adding one would overflow, so the number is
  // held. L3 starts at checkpoint 3, the last of its stage, so that its move tries to raise the
  // stage.
  const Case cases[] = {
      {"checkpoint past the stage", {.ActiveLevelId = "L5", .Checkpoint = 9}, 1, 0, 1},
      {"negative checkpoint", {.ActiveLevelId = "L6", .Checkpoint = -3}, 2, 0, 1},
      {"largest played count", {.ActiveLevelId = "L0", .TotalPlayedLevelCount = INT32_MAX}, 0, 0, INT32_MAX},
      {"largest stage", {.ActiveLevelId = "L3", .Stage = INT32_MAX, .Checkpoint = 3}, 3, INT32_MAX, 1},
  };
  for (const Case& c : cases) {
    SharedData data;
    SaveData saved = c.Saved;
    saved.PassedLevels = {"L0", "L1", "L2", "L3",
                          "L4", "L5", "L6", "L7"};  // random order: the checkpoint runs free
    // Both lists need the same length; otherwise the mending of the lists would interfere with
    // what is tested here.
    saved.Highscores.assign(saved.PassedLevels.size(), 1);
    WriteSave(data.Directory(), saved);
    Game game({.Levels = 8, .CheckpointsPerLevel = 4}, data.Directory());
    GalleryModule& gallery = game.Gallery();
    int stage = 0, checkpoint = 0, level = 0;
    gallery.GetCurrentProgress(stage, checkpoint);
    EXPECT_EQ(checkpoint, c.Checkpoint) << c.Name;
    // Asked before the move, so that looking ahead also runs on the extreme numbers.
    gallery.GetNextProgress(level);
    gallery.IncrementActiveLevel();
    gallery.GetCurrentProgress(stage, checkpoint);
    EXPECT_EQ(stage, c.Stage) << c.Name;
    EXPECT_EQ(gallery.TotalPlayedLevelCount(), c.Played) << c.Name;
    gallery.GetCurrentProgress(level);
    // Which level the random order picks is open, so the test asks only that the checkpoint stays
    // within 0 to 3.
    EXPECT_GE(checkpoint, 0) << c.Name;
    EXPECT_LT(checkpoint, 4) << c.Name;
  }
}

TEST(GallerySaveFile, ResetSettingsStartsAgainFromAFreshRecord) {
  Game game({.Levels = 3, .CheckpointsPerLevel = 3});
  GalleryModule& gallery = game.Gallery();
  // Completing all three levels brings in the random order, which the reset below has to leave in
  // force.
  game.CompleteEveryLevel(60);
  gallery.IncrementActiveLevel();
  gallery.IncrementActiveLevel();
  const int saves = game.SaveCount();
  gallery.ResetSettings();
  // The reset does not write the fresh record; the file stays absent until the next save.
  EXPECT_EQ(game.SaveCount(), saves);
  EXPECT_FALSE(std::filesystem::exists(game.SaveFilePath()));
  EXPECT_EQ(gallery.ActiveLevelIndex(), 0);
  EXPECT_EQ(gallery.TotalPlayedLevelCount(), 0);
  EXPECT_EQ(gallery.GetHighscore("L0"), -1);
  // Starting from -1 makes sure that the zeros below were really set by the call.
  int stage = -1, checkpoint = -1;
  gallery.GetCurrentProgress(stage, checkpoint);
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(checkpoint, 0);
  // The completed count and the random order stay until the next configuration.
  EXPECT_EQ(gallery.CompletedLevelCount(), 3);
  // In random order the next level is open, but it must differ from the one just left.
  for (int i = 1; i <= 6; ++i) {
    const int before = gallery.ActiveLevelIndex();
    gallery.IncrementActiveLevel();
    EXPECT_NE(gallery.ActiveLevelIndex(), before) << "move " << i;
  }
  // The first move after the reset creates the file again. The count is 6 and not 8, because the
  // two moves before the reset were cleared.
  EXPECT_EQ(ReadSave(game.DataDirectory()).TotalPlayedLevelCount, 6);
  EXPECT_TRUE(ReadSave(game.DataDirectory()).PassedLevels.empty());
  // The next configuration counts from the fresh record: nothing is completed, the list's order again.
  gallery.SetConfiguration(GalleryConfiguration::CreateFrom(LevelIDs(3), std::vector<Engine::Sprite*>(3)));
  EXPECT_EQ(gallery.CompletedLevelCount(), 0);
  // Read rather than assumed, since the random moves do not settle which level is active.
  const int start = gallery.ActiveLevelIndex();
  for (int i = 1; i <= 3; ++i) {
    gallery.IncrementActiveLevel();
    // In list order the index goes up by one and wraps at three: from 1 it would run 2, 0, 1.
    EXPECT_EQ(gallery.ActiveLevelIndex(), (start + i) % 3) << "move " << i;
  }
}

TEST(GallerySaveFile, ASaveFileWithBytesAfterItsRecordIsReadWithAWarning) {
  SharedData data;
  const SaveData progress{.PassedLevels = {"L0"},
                          .Highscores = {55},
                          .ActiveLevelIndex = 1,
                          .ActiveLevelId = "L1",
                          .TotalPlayedLevelCount = 4};
  // "left over" has nine characters, and joining it to the string adds no terminating zero, hence
  // the 9 in the expected warning.
  WriteBytes(data.Directory() / "levels.dat", SaveBytes(progress) + "left over");
  Game game({.Levels = 3}, data.Directory());
  GalleryModule& gallery = game.Gallery();
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Exception), 0) << game.World().LogText();
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Warning), 1) << game.World().LogText();
  EXPECT_TRUE(game.World().HasLogContaining(Engine::LogKind::Warning, "9 bytes after the end of its record"))
      << game.World().LogText();
  EXPECT_EQ(gallery.ActiveLevelIndex(), 1);
  EXPECT_EQ(gallery.TotalPlayedLevelCount(), 4);
  EXPECT_EQ(gallery.GetHighscore("L0"), 55);
  EXPECT_EQ(ReadSave(data.Directory()), progress) << "the start-up write leaves out the trailing bytes";
}

// The record on its own, against the schema the module reads with: the layout byte for byte, round
// trips and broken streams.

namespace {
namespace Streams = SaveRecordTesting;

// Gives back the reader's message so that tests can match it. A stream that is accepted yields a
// text that no expected message matches, so the test fails with a readable reason; exceptions of
// other types pass through.
std::string FormatErrorOf(const Nrbf::Test::Bytes& stream) {
  try {
    Nrbf::ReadRecord(stream, SaveData::Schema());
  } catch (const Nrbf::FormatError& e) {
    return e.what();
  }
  return "(no FormatError)";
}
}  // namespace

// Writing and reading are each held against the same fixed parts. A round trip alone would miss a
// mistake made equally in both directions.
TEST(GallerySaveRecord, IsWrittenAndReadAsDotNetLaysItOut) {
  // Compared as hex text so that a mismatch prints readably.
  EXPECT_EQ(Streams::ToHex(Nrbf::WriteRecord(Streams::GalleryPartsData().ToRecord())),
            Streams::ToHex(Streams::Join(Streams::GalleryParts())));
  EXPECT_EQ(
      SaveData::FromRecord(Nrbf::ReadRecord(Streams::Join(Streams::GalleryParts()), SaveData::Schema())),
      Streams::GalleryPartsData());
}

// As .NET writes it after a session that shared string objects: another library name, an items array
// of 8 for 3 items, and the active level's string referenced from the list.
TEST(GallerySaveRecord, ReadsSharedStringsAndALargerCapacity) {
  using Streams::INT32_LIST_TYPE;
  using Streams::S;
  using Streams::STRING_LIST_TYPE;
  // The class's values refer to the two lists by number, and the lists and their arrays follow
  // only later. The reader therefore has to resolve references to objects it has not met yet.
  const Nrbf::Test::Bytes stream =
      S().Hex("00 01000000 FFFFFFFF 01000000 00000000")
          .Hex("0C 02000000")
          .Text("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")
          .Hex("05 01000000")
          .Text(SaveData::CLASS_NAME)
          .I32(7)
          .Text("passedLevels")
          .Text("highscores")
          .Text("activeLevelIndex")
          .Text("activeLevelID")
          .Text("stage")
          .Text("checkpoint")
          .Text("totalPlayedLevelCount")
          .Hex("03 03 00 01 00 00 00")
          .Text(STRING_LIST_TYPE)
          .Text(INT32_LIST_TYPE)
          .Hex("08 08 08 08")
          .Hex("02000000")
          .Hex("09 03000000  09 04000000  01000000  06 05000000")
          .Text("Spine02")
          .Hex("01000000 00000000 05000000")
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
  // The list's size decides how many entries come back, not the length of its array: 3 of 8, with
  // the unused places yielding neither IDs nor scores.
  EXPECT_EQ(SaveData::FromRecord(Nrbf::ReadRecord(stream, SaveData::Schema())),
            (SaveData{.PassedLevels = {"Neck01", "Spine02", "Arm03"},
                      .Highscores = {80, 90, 100},
                      .ActiveLevelIndex = 1,
                      .ActiveLevelId = "Spine02",
                      .Stage = 1,
                      .Checkpoint = 0,
                      .TotalPlayedLevelCount = 5}));
}

TEST(GallerySaveRecord, ComesBackThroughTheStreamUnchanged) {
  // Nine entries go just past 8 and the row of four exactly fills 4, two capacities through which
  // a .NET list grows.
  SaveData nine;
  for (int i = 0; i < 9; ++i) {
    nine.PassedLevels.push_back("Level" + std::to_string(i));
    // Runs from -20 for the first level to 68 for the ninth, so negative scores are included.
    nine.Highscores.push_back(i * 11 - 20);
  }
  nine.ActiveLevelIndex = 8;
  // The characters take one to four bytes each in UTF-8, so a length counted in characters instead
  // of bytes would cut the string.
  nine.ActiveLevelId = "Niveau_Épaule_肩_🦴";
  nine.Stage = 2;
  nine.Checkpoint = 3;
  nine.TotalPlayedLevelCount = INT32_MAX;
  const SaveData records[] = {
      SaveData{},
      nine,
      SaveData{.PassedLevels = {"a", "b", "c", "d"}, .Highscores = {1, 2, 3, 4}, .ActiveLevelIndex = -1},
      SaveData{.PassedLevels = {""}, .Highscores = {INT32_MIN}, .ActiveLevelId = "", .Stage = INT32_MIN},
  };
  for (const SaveData& data : records) {
    // The difference of the pointers is the row's index. It works because data is a reference into
    // the array; with a copy the subtraction would be meaningless.
    SCOPED_TRACE(&data - records);
    const std::vector<std::byte> stream = Nrbf::WriteRecord(data.ToRecord());
    EXPECT_EQ(SaveData::FromRecord(Nrbf::ReadRecord(stream, SaveData::Schema())), data);
  }
}

TEST(GallerySaveRecord, RejectsStreamsOfAnotherShape) {
  using Streams::INT32_LIST_TYPE;
  using Streams::S;
  using Streams::STRING_LIST_TYPE;
  const Nrbf::Test::Bytes valid = Streams::Join(Streams::GalleryParts());
  // Tries every shorter length, from the empty stream to one byte short, and stops before the full
  // length, which is valid. Each cut must be reported with the byte position at the start of the
  // message.
  for (std::size_t length = 0; length < valid.size(); ++length) {
    EXPECT_THAT(
        FormatErrorOf(Nrbf::Test::Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length))),
        ::testing::StartsWith("byte "))
        << "cut at " << length;
  }
  // Change replaces named parts of a valid stream, so a row differs from an accepted stream only
  // in what it sets out to test.
  struct Case {
    const char* Name;
    std::function<void(Streams::Parts&)> Change;
    const char* Message;
  };
  const Case cases[] = {
      {"the shop's class",
       [](Streams::Parts& p) {
         // The member count stays 7 and the names stay the gallery's, so the class name alone
         // gives the stream away.
         Streams::Set(p, "class",
                      S().Hex("05 01000000").Text(KelTemplateNamespace::ShopSaveData::CLASS_NAME).I32(7));
       },
       "expected 'KelTemplateNamespace.GalleryModule+SaveData'"},
      {"a member renamed",
       [](Streams::Parts& p) {
         // The fourth name differs only in the case of its last letter, so names are compared with
         // case. The message counts members from 0, which makes this one member 3.
         Streams::Set(p, "memberNames",
                      S().Text("passedLevels")
                          .Text("highscores")
                          .Text("activeLevelIndex")
                          .Text("activeLevelId")
                          .Text("stage")
                          .Text("checkpoint")
                          .Text("totalPlayedLevelCount"));
       },
       "member 3 of class 'KelTemplateNamespace.GalleryModule+SaveData' is 'activeLevelId', expected "
       "'activeLevelID'"},
      {"best scores as strings",
       [](Streams::Parts& p) {
         // Only the declared type is changed and the values are left alone: the declaration is
         // enough to refuse the stream.
         Streams::Set(p, "memberInfo", S().Text(STRING_LIST_TYPE).Text(STRING_LIST_TYPE).Hex("08  08 08 08"));
       },
       "member 'highscores' is stored as List<string>, expected List<int>"},
      {"a 64-bit stage",
       [](Streams::Parts& p) {
         // Type and value are changed together, the stage taking eight bytes. The stream thus
         // stays consistent in itself, and the type is all there is to object to.
         Streams::Set(p, "memberInfo", S().Text(STRING_LIST_TYPE).Text(INT32_LIST_TYPE).Hex("08  09 08 08"));
         Streams::Set(p, "values",
                      S().Hex("09 03000000  09 04000000  02000000  06 05000000")
                          .Text("Arm03")
                          .Hex("00000000 00000000  02000000 02000000"));
       },
       "member 'stage' is stored as long, expected int"},
  };
  for (const Case& c : cases) {
    // Fresh parts for each row, so that changes do not pile up.
    Streams::Parts parts = Streams::GalleryParts();
    c.Change(parts);
    EXPECT_THAT(FormatErrorOf(Streams::Join(parts)), ::testing::HasSubstr(c.Message)) << c.Name;
  }
}
