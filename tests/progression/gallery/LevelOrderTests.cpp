// The play order: the active level at start, list order with stages and checkpoints, random order
// once every level is completed, bonus levels at the last checkpoint of a stage.

#include <set>

#include <gtest/gtest.h>

#include "tests/progression/gallery/GalleryTestSupport.h"

using namespace GalleryTesting;

namespace {

// Bundles the three values so that one EXPECT_EQ compares them together and a failure shows all of
// them.
struct Progress {
  int Position;
  int Stage;
  int Checkpoint;
  bool operator==(const Progress&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Progress.
void PrintTo(const Progress& p, std::ostream* os) {
  *os << "{position " << p.Position << ", stage " << p.Stage << ", checkpoint " << p.Checkpoint << "}";
}

// GetCurrentProgress returns stage and checkpoint through its reference parameters, while the
// position comes from the active level index.
Progress Current(GalleryModule& gallery) {
  Progress p{gallery.ActiveLevelIndex(), 0, 0};
  gallery.GetCurrentProgress(p.Stage, p.Checkpoint);
  return p;
}

}  // namespace

TEST(GalleryLevelOrder, FirstStartWithoutASaveBeginsAtTheFirstLevelAndWritesTheSave) {
  Game game({.Levels = 3, .CheckpointsPerLevel = 2});
  GalleryModule& gallery = game.Gallery();
  EXPECT_EQ(gallery.ActiveLevelIndex(), 0);
  EXPECT_EQ(gallery.ActiveLevel().ID, "L0");
  EXPECT_EQ(Current(gallery), (Progress{0, 0, 0}));
  EXPECT_EQ(gallery.TotalPlayedLevelCount(), 0);
  EXPECT_EQ(gallery.CompletedLevelCount(), 0);
  // Has to be an ASSERT: ReadSave throws when the file is missing.
  ASSERT_TRUE(std::filesystem::exists(game.SaveFilePath()));
  const SaveData saved = ReadSave(game.DataDirectory());
  EXPECT_EQ(saved.ActiveLevelId, "L0");
  EXPECT_TRUE(saved.PassedLevels.empty());
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Error), 0) << game.World().LogText();
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Exception), 0) << game.World().LogText();
}

// A Bonus list that is not empty must be as long as Expected, because the test reads both with the
// same index.
struct SequentialCase {
  const char* Name;
  GallerySetup Config;
  std::vector<Progress> Expected;  // after each IncrementActiveLevel
  std::vector<bool> Bonus;         // PlayingBonusLevel after each; empty: always false
};

class GallerySequentialOrder : public testing::TestWithParam<SequentialCase> {};

// Each case boots its own game, which starts at position 0 with checkpoint 0, so the expectations
// begin with the state after the first move.
TEST_P(GallerySequentialOrder, FollowsTheListAndWrapsWithStagesCounted) {
  const SequentialCase& c = GetParam();
  Game game(c.Config);
  GalleryModule& gallery = game.Gallery();
  for (size_t i = 0; i < c.Expected.size(); ++i) {
    gallery.IncrementActiveLevel();
    EXPECT_EQ(Current(gallery), c.Expected[i]) << "after increment " << i + 1;
    EXPECT_EQ(gallery.ActiveLevel().ID, "L" + std::to_string(c.Expected[i].Position));
    EXPECT_EQ(gallery.PlayingBonusLevel(), c.Bonus.empty() ? false : c.Bonus[i])
        << "after increment " << i + 1;
    EXPECT_EQ(gallery.TotalPlayedLevelCount(), static_cast<int>(i) + 1);
  }
}

// With n moves made and k checkpoints per stage, the expected stage is n / k and the checkpoint n
// % k, while the position wraps by the number of levels. In the case of five levels and k = 2,
// move 5 wraps to position 0, yet stage is 5 / 2 = 2 and checkpoint 5 % 2 = 1. With k = 0 the
// stage is simply the number of moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, GallerySequentialOrder,
    testing::Values(
        // Without stages every move is a stage of its own.
        SequentialCase{"NoStages", {3, 0, false}, {{1, 1, 0}, {2, 2, 0}, {0, 3, 0}, {1, 4, 0}}, {}},
        SequentialCase{
            "TwoPerStage", {4, 2, false}, {{1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {0, 2, 0}, {1, 2, 1}}, {}},
        SequentialCase{"BonusLevelsAreTheLastCheckpoint",
                       {4, 2, true},
                       {{1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {0, 2, 0}},
                       {true, false, true, false}},
        // Five levels in stages of two: the checkpoint runs on past the wrap.
        SequentialCase{"LevelCountNotAMultiple",
                       {5, 2, false},
                       {{1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {0, 2, 1}},
                       {}},
        SequentialCase{"SingleLevel", {1, 3, false}, {{0, 0, 1}, {0, 0, 2}, {0, 1, 0}}, {}}),
    [](const testing::TestParamInfo<SequentialCase>& param) { return std::string(param.param.Name); });

// Both sets are compared for equality, so a case fails on a position that should not come as well
// as on one that never came. An empty BonusPicks demands that PlayingBonusLevel was false after
// every move.
struct RandomCase {
  const char* Name;
  GallerySetup Config;
  std::set<int> BonusPicks;  // positions picked at the bonus checkpoint
  std::set<int> OtherPicks;  // positions picked at every other checkpoint
};

class GalleryRandomOrder : public testing::TestWithParam<RandomCase> {};

// The sets fill up by chance, so the number of moves must be large enough that missing an allowed
// position is practically ruled out. With four checkpoints per stage, 200 moves reach the last
// checkpoint 50 times, which leaves 50 picks for the bonus positions.
TEST_P(GalleryRandomOrder, PicksOnlyAllowedLevelsAndNeverTheSameTwiceInARow) {
  const RandomCase& c = GetParam();
  Game game(c.Config);
  GalleryModule& gallery = game.Gallery();
  // Completing the levels is what turns the order random; without this the moves would follow the
  // list.
  game.CompleteEveryLevel();
  std::set<int> bonusSeen, otherSeen;
  int previous = gallery.ActiveLevelIndex();
  for (int i = 0; i < 200; ++i) {
    gallery.IncrementActiveLevel();
    const int position = gallery.ActiveLevelIndex();
    if (c.Config.Levels > 1) {
      ASSERT_NE(position, previous) << "increment " << i;
    }
    (gallery.PlayingBonusLevel() ? bonusSeen : otherSeen).insert(position);
    previous = position;
  }
  EXPECT_EQ(bonusSeen, c.BonusPicks);
  EXPECT_EQ(otherSeen, c.OtherPicks);
  EXPECT_EQ(gallery.TotalPlayedLevelCount(), 200);
}

// With full stages and bonus levels on, the bonus positions are the last of each stage: for six
// levels in threes, 2 and 5, since both leave 2 when divided by 3. The ban on repeats makes two
// levels strictly alternate, even at random.
INSTANTIATE_TEST_SUITE_P(
    Cases, GalleryRandomOrder,
    testing::Values(
        RandomCase{"WithoutBonusLevels", {5, 0, false}, {}, {0, 1, 2, 3, 4}},
        RandomCase{"StagesWithoutBonusLevels", {6, 3, false}, {}, {0, 1, 2, 3, 4, 5}},
        // Four per stage, ten levels: bonus levels 3 and 7, the rest of two full stages, never 8 or 9.
        RandomCase{"TenLevelsFourPerStageWithBonus", {10, 4, true}, {3, 7}, {0, 1, 2, 4, 5, 6}},
        RandomCase{"SixLevelsThreePerStageWithBonus", {6, 3, true}, {2, 5}, {0, 1, 3, 4}},
        RandomCase{"TwoLevelsAlternate", {2, 0, false}, {}, {0, 1}},
        // Bonus levels without one full stage: the last checkpoint still counts as the bonus one, but
        // every level may come at any checkpoint.
        RandomCase{"BonusWithoutAFullStage", {3, 4, true}, {0, 1, 2}, {0, 1, 2}},
        // A single level has no other to go to: it comes again rather than hanging the game.
        RandomCase{"SingleLevelRepeats", {1, 0, false}, {}, {0}}),
    [](const testing::TestParamInfo<RandomCase>& param) { return std::string(param.param.Name); });

// Two of three levels completed still means list order, so the two moves go from 0 to 1 to 2. The
// third score must change the order by itself, with no new configuration or restart in between.
TEST(GalleryLevelOrder, CompletingTheLastUncompletedLevelSwitchesToRandomAtOnce) {
  Game game({.Levels = 3});
  GalleryModule& gallery = game.Gallery();
  gallery.SubmitScore("L0", 10);
  gallery.SubmitScore("L1", 10);
  gallery.IncrementActiveLevel();
  gallery.IncrementActiveLevel();
  EXPECT_EQ(gallery.ActiveLevelIndex(), 2) << "still in list order";
  gallery.SubmitScore("L2", 10);
  EXPECT_EQ(gallery.CompletedLevelCount(), 3);
  // In list order the next one would be L0; at random anything but L2 may come, so look at many
  // moves: in list order they would run 0, 1, 2, 0, ...
  bool leftListOrder = false;
  // Each move has two candidates, one of which is also the next in the list. A single move
  // therefore proves nothing, but thirty random ones matching the list throughout is practically
  // impossible.
  for (int i = 0; i < 30; ++i) {
    const int before = gallery.ActiveLevelIndex();
    gallery.IncrementActiveLevel();
    EXPECT_NE(gallery.ActiveLevelIndex(), before);
    leftListOrder |= gallery.ActiveLevelIndex() != (before + 1) % 3;
  }
  EXPECT_TRUE(leftListOrder);
}

// Three scores are submitted for a list of three levels, so comparing the plain number of scores
// with the list length would turn the order random too early. Only two of them belong to
// configured levels.
TEST(GalleryLevelOrder, ScoresForLevelsOutsideTheConfigurationDoNotCountTowardRandomOrder) {
  Game game({.Levels = 3});
  GalleryModule& gallery = game.Gallery();
  gallery.SubmitScore("L0", 10);
  gallery.SubmitScore("L1", 10);
  gallery.SubmitScore("Retired level", 90);
  EXPECT_EQ(gallery.CompletedLevelCount(), 2);
  EXPECT_EQ(gallery.GetHighscore("Retired level"), 90) << "the score is kept all the same";
  for (int i = 1; i <= 20; ++i) {
    gallery.IncrementActiveLevel();
    ASSERT_EQ(gallery.ActiveLevelIndex(), i % 3) << "still list order, move " << i;
  }
}

// The saved index and ID agree for the first list, where L2 is at 0. In the second list index 0 is
// L0 and L2 is at 2, so the expected 2 shows that the ID takes precedence over the index.
TEST(GalleryLevelOrder, ASavedLevelIsFoundByItsIDWhereverTheListMovedIt) {
  SharedData data;
  // Written before the game is made, because the saved level is looked up during the boot.
  WriteSave(data.Directory(), {.ActiveLevelIndex = 0, .ActiveLevelId = "L2"});
  {
    Testing::ContentFixture content;
    content.WriteResource("Default Gallery Config", ConfigJson({"L2", "L0", "L1"}, 0, false));
    Game game(content, data.Directory());
    EXPECT_EQ(game.Gallery().ActiveLevelIndex(), 0);
    EXPECT_EQ(game.Gallery().ActiveLevel().ID, "L2");
  }

  Testing::ContentFixture moved;
  moved.WriteResource("Default Gallery Config", ConfigJson({"L0", "L1", "L2"}, 0, false));
  Game later(moved, data.Directory());
  EXPECT_EQ(later.Gallery().ActiveLevelIndex(), 2);
  EXPECT_EQ(later.Gallery().ActiveLevel().ID, "L2");
}

// With three levels the valid positions are 0 to 2: a saved 1 is used as it is, 7 becomes 2 and -4
// becomes 0.
TEST(GalleryLevelOrder, AnUnknownSavedLevelFallsBackToTheSavedPositionClampedToTheList) {
  struct Case {
    int SavedIndex;
    int Expected;
  };
  for (const Case c : {Case{1, 1}, Case{7, 2}, Case{-4, 0}}) {
    // A new directory per case, since the boot replaces the planted save.
    SharedData data;
    WriteSave(data.Directory(), {.ActiveLevelIndex = c.SavedIndex, .ActiveLevelId = "Removed level"});
    Game game({.Levels = 3}, data.Directory());
    EXPECT_EQ(game.Gallery().ActiveLevelIndex(), c.Expected) << "saved index " << c.SavedIndex;
    // The boot also writes back the level it settled on, so the unknown ID is gone from the file.
    EXPECT_EQ(ReadSave(data.Directory()).ActiveLevelId, "L" + std::to_string(c.Expected));
  }
}

// L7 is at position 7, and 7 % 3 gives checkpoint 1. The stage stays 0 although 7 / 3 is 2,
// because stages are counted by moving on and not derived from the position.
TEST(GalleryLevelOrder, SetActiveLevelPutsTheCheckpointInStepInListOrder) {
  Game game({.Levels = 8, .CheckpointsPerLevel = 3});
  GalleryModule& gallery = game.Gallery();
  gallery.SetActiveLevel("L7");
  EXPECT_EQ(Current(gallery), (Progress{7, 0, 1}));
  gallery.SetActiveLevel("no such level");
  EXPECT_EQ(Current(gallery), (Progress{7, 0, 1})) << "an unknown ID keeps the current position";
}

// With four per stage the bonus levels are L3 and L7. L6 would give checkpoint 6 % 4 = 2 in list
// order, so the 1 that remains shows that position and checkpoint are independent here. L7 is the
// exception and pulls the checkpoint to 3.
TEST(GalleryLevelOrder, InRandomOrderACheckpointRunsOnItsOwnExceptAtABonusLevel) {
  Game game({.Levels = 8, .CheckpointsPerLevel = 4, .HasBonusLevels = true});
  GalleryModule& gallery = game.Gallery();
  game.CompleteEveryLevel();
  gallery.IncrementActiveLevel();  // checkpoint 1
  int stage = 0, checkpoint = 0;
  gallery.SetActiveLevel("L6");
  gallery.GetCurrentProgress(stage, checkpoint);
  EXPECT_EQ(checkpoint, 1) << "an ordinary level keeps the checkpoint";
  gallery.SetActiveLevel("L7");
  gallery.GetCurrentProgress(stage, checkpoint);
  EXPECT_EQ(checkpoint, 3) << "a bonus level is the last checkpoint of its stage";
  EXPECT_TRUE(gallery.PlayingBonusLevel());
}

// In random order the checkpoint cannot be worked out from the position, so it has to come back
// from the save.
TEST(GalleryLevelOrder, ARestartInRandomOrderKeepsTheCheckpoint) {
  SharedData data;
  int stage = 0, checkpoint = 0;
  int active = 0;
  {
    Game game({.Levels = 6, .CheckpointsPerLevel = 3}, data.Directory());
    game.CompleteEveryLevel();
    // Move until the checkpoint and the level's place in its stage differ.
    do {
      game.Gallery().IncrementActiveLevel();
      game.Gallery().GetCurrentProgress(stage, checkpoint);
    } while (game.Gallery().ActiveLevelIndex() % 3 == checkpoint);
    active = game.Gallery().ActiveLevelIndex();
  }
  Game restarted({.Levels = 6, .CheckpointsPerLevel = 3}, data.Directory());
  // Starts at -1, which is no valid stage or checkpoint, so values left unset cannot pass.
  int restartedStage = -1, restartedCheckpoint = -1;
  restarted.Gallery().GetCurrentProgress(restartedStage, restartedCheckpoint);
  EXPECT_EQ(restarted.Gallery().ActiveLevelIndex(), active);
  EXPECT_EQ(restartedStage, stage);
  EXPECT_EQ(restartedCheckpoint, checkpoint);
}

// One move and two calls of SetActiveLevel leave the count at 1. The restart must load that 1 and
// carry on to 2 instead of counting from zero.
TEST(GalleryLevelOrder, TotalPlayedLevelCountGrowsOnlyByMovingOn) {
  SharedData data;
  {
    Game game({.Levels = 3}, data.Directory());
    game.Gallery().IncrementActiveLevel();
    game.Gallery().SetActiveLevel("L0");  // a restart of a level goes through the active level again
    game.Gallery().SetActiveLevel("L0");
    EXPECT_EQ(game.Gallery().TotalPlayedLevelCount(), 1);
  }
  Game restarted({.Levels = 3}, data.Directory());
  EXPECT_EQ(restarted.Gallery().TotalPlayedLevelCount(), 1);
  restarted.Gallery().IncrementActiveLevel();
  EXPECT_EQ(restarted.Gallery().TotalPlayedLevelCount(), 2);
}

// Stages of two bring up a last checkpoint on every second move, the place where a bonus level
// would be reported if they were on. The first loop covers list order, the second random order.
TEST(GalleryLevelOrder, PlayingBonusLevelIsFalseWheneverBonusLevelsAreOff) {
  Game game({.Levels = 4, .CheckpointsPerLevel = 2});
  GalleryModule& gallery = game.Gallery();
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(gallery.PlayingBonusLevel());
    gallery.IncrementActiveLevel();
  }
  game.CompleteEveryLevel();
  for (int i = 0; i < 8; ++i) {
    gallery.IncrementActiveLevel();
    EXPECT_FALSE(gallery.PlayingBonusLevel());
  }
}

// After 6 moves with four per stage, stage is 6 / 4 = 1 and checkpoint 6 % 4 = 2; the next
// progress is that of move 7, so 1 and 3. After 3 moves the next one opens a new stage: 1 and 0.
// The expected level number is stage times checkpoints per stage plus checkpoint, here 1 * 4 + 2 =
// 6, and the next level is one more. With 0 per stage that makes the level 0 however many moves
// were made.
TEST(GalleryLevelOrder, ProgressNumbersFollowStagesAndCheckpoints) {
  struct Case {
    int PerStage;
    int Increments;
    int Stage, Checkpoint, Level;
    int NextStage, NextCheckpoint, NextLevel;
  };
  for (const Case c : {Case{4, 0, 0, 0, 0, 0, 1, 1}, Case{4, 3, 0, 3, 3, 1, 0, 4},
                       Case{4, 6, 1, 2, 6, 1, 3, 7}, Case{0, 2, 2, 0, 0, 3, 0, 1}}) {
    Game game({.Levels = 8, .CheckpointsPerLevel = c.PerStage});
    GalleryModule& gallery = game.Gallery();
    for (int i = 0; i < c.Increments; ++i) {
      gallery.IncrementActiveLevel();
    }
    int stage = -1, checkpoint = -1, level = -1;
    gallery.GetCurrentProgress(stage, checkpoint);
    // The overload with one argument gives the running level number, not the position in the list.
    gallery.GetCurrentProgress(level);
    EXPECT_EQ(stage, c.Stage) << c.PerStage << " per stage, " << c.Increments << " moves";
    EXPECT_EQ(checkpoint, c.Checkpoint) << c.PerStage << " per stage, " << c.Increments << " moves";
    EXPECT_EQ(level, c.Level) << c.PerStage << " per stage, " << c.Increments << " moves";
    // Reuses the same variables, so the checks of the current values have to come before this
    // call.
    gallery.GetNextProgress(stage, checkpoint);
    gallery.GetNextProgress(level);
    EXPECT_EQ(stage, c.NextStage) << c.PerStage << " per stage, " << c.Increments << " moves";
    EXPECT_EQ(checkpoint, c.NextCheckpoint) << c.PerStage << " per stage, " << c.Increments << " moves";
    EXPECT_EQ(level, c.NextLevel) << c.PerStage << " per stage, " << c.Increments << " moves";
    EXPECT_EQ(gallery.CheckpointsPerStage(), c.PerStage);
  }
}
