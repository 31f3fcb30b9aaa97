// Best scores: first completions, better and worse scores, when the record is written, unlocking
// every level.

#include <gtest/gtest.h>

#include "tests/progression/gallery/GalleryTestSupport.h"

using namespace GalleryTesting;

TEST(GalleryHighscores, ANeverCompletedLevelHasNoScore) {
  Game game({.Levels = 2});
  EXPECT_EQ(game.Gallery().GetHighscore("L0"), -1);
  EXPECT_EQ(game.Gallery().GetHighscore("not configured"), -1);
}

TEST(GalleryHighscores, OnlyAScoreThatBeatsTheBestIsKeptAndWritten) {
  struct Submission {
    const char* Level;
    int Score;
    int Best;    // GetHighscore(level) afterwards
    bool Saved;  // levels.dat written
  };
  const Submission submissions[] = {
      {"L1", 50, 50, true},   // first completion
      {"L1", 50, 50, false},  // equal to the best
      {"L1", 30, 50, false},  // below it
      {"L1", 80, 80, true},   // above it
      {"L0", 0, 0, true},     // a first completion with score 0 still counts
      {"L0", -5, 0, false},  {"L0", 1, 1, true},
  };
  Game game({.Levels = 3});
  GalleryModule& gallery = game.Gallery();
  for (const Submission& s : submissions) {
    const int savesBefore = game.SaveCount();
    const SaveData before = ReadSave(game.DataDirectory());
    gallery.SubmitScore(s.Level, s.Score);
    EXPECT_EQ(gallery.GetHighscore(s.Level), s.Best) << s.Level << " " << s.Score;
    EXPECT_EQ(game.SaveCount() - savesBefore, s.Saved ? 1 : 0) << s.Level << " " << s.Score;
    if (!s.Saved) {
      EXPECT_EQ(ReadSave(game.DataDirectory()), before) << "nothing changes";
    }
  }
  // In order of first completion, scores parallel to the IDs.
  const SaveData saved = ReadSave(game.DataDirectory());
  EXPECT_EQ(saved.PassedLevels, (std::vector<std::string>{"L1", "L0"}));
  EXPECT_EQ(saved.Highscores, (std::vector<int32_t>{80, 1}));
  EXPECT_EQ(gallery.CompletedLevelCount(), 2);
}

TEST(GalleryHighscores, UnlockAllLevelsGivesEveryLevelOneHundredAndDiscardsEarlierScores) {
  Game game({.Levels = 4});
  GalleryModule& gallery = game.Gallery();
  gallery.SubmitScore("L2", 130);
  gallery.SubmitScore("Retired level", 40);
  gallery.SubmitScore("L0", 70);
  const int saves = game.SaveCount();
  gallery.UnlockAllLevels();
  EXPECT_EQ(game.SaveCount() - saves, 1);
  const SaveData saved = ReadSave(game.DataDirectory());
  EXPECT_EQ(saved.PassedLevels, (std::vector<std::string>{"L0", "L1", "L2", "L3"})) << "list order";
  EXPECT_EQ(saved.Highscores, (std::vector<int32_t>{100, 100, 100, 100}));
  for (const char* id : {"L0", "L1", "L2", "L3"}) {
    EXPECT_EQ(gallery.GetHighscore(id), 100) << id;
  }
  EXPECT_EQ(gallery.GetHighscore("Retired level"), -1);
  // The completed count and the play order keep their values until the next configuration: two of
  // the four levels had been completed, so the order is still the list's.
  EXPECT_EQ(gallery.CompletedLevelCount(), 2);
  for (int i = 1; i <= 4; ++i) {
    gallery.IncrementActiveLevel();
    EXPECT_EQ(gallery.ActiveLevelIndex(), i % 4) << "move " << i;
  }
  // The next configuration counts again: everything is completed, so the order turns random.
  gallery.SetConfiguration(GalleryConfiguration::CreateFrom(LevelIDs(4), std::vector<Engine::Sprite*>(4)));
  EXPECT_EQ(gallery.CompletedLevelCount(), 4);
  bool leftListOrder = false;
  for (int i = 0; i < 20; ++i) {
    const int before = gallery.ActiveLevelIndex();
    gallery.IncrementActiveLevel();
    ASSERT_NE(gallery.ActiveLevelIndex(), before);
    leftListOrder |= gallery.ActiveLevelIndex() != (before + 1) % 4;
  }
  EXPECT_TRUE(leftListOrder);
}

TEST(GalleryHighscores, ScoresSurviveARestart) {
  SharedData data;
  {
    Game game({.Levels = 3}, data.Directory());
    game.Gallery().SubmitScore("L0", 65);
    game.Gallery().SubmitScore("L1", 20);
    game.Gallery().SubmitScore("L1", 95);
  }
  Game restarted({.Levels = 3}, data.Directory());
  EXPECT_EQ(restarted.Gallery().GetHighscore("L0"), 65);
  EXPECT_EQ(restarted.Gallery().GetHighscore("L1"), 95);
  EXPECT_EQ(restarted.Gallery().GetHighscore("L2"), -1);
  EXPECT_EQ(restarted.Gallery().CompletedLevelCount(), 2);
}

TEST(GalleryHighscores, ALevelIDThatCannotBeSavedIsRefusedAndLaterSavesStillWork) {
  Game game({.Levels = 2});
  GalleryModule& gallery = game.Gallery();
  const int saves = game.SaveCount();
  gallery.SubmitScore(std::string("L\xff", 2), 10);
  EXPECT_TRUE(game.World().HasLogContaining(Engine::LogKind::Error, "UTF-8")) << game.World().LogText();
  EXPECT_EQ(game.SaveCount(), saves);
  gallery.SubmitScore("L0", 10);
  EXPECT_EQ(game.SaveCount(), saves + 1);
  EXPECT_EQ(ReadSave(game.DataDirectory()).PassedLevels, (std::vector<std::string>{"L0"}));
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Exception), 0) << game.World().LogText();
}
