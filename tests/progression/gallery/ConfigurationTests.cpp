// Configurations: made at run time or loaded from data, installed and replaced, missing or empty;
// level-definition assets; the game's own default configuration.

#include <gtest/gtest.h>

#include "core/KelTemplate.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"
#include "progression/LevelData.h"
#include "tests/progression/gallery/GalleryTestSupport.h"
#include "tests/support/BootedWorld.h"

using namespace GalleryTesting;
using KelTemplateNamespace::KelTemplate;
using KelTemplateNamespace::LevelData;

namespace {

// A level asset as a game on the template might define one.
class TestLevel : public LevelData {
 public:
  int TurnLimit = 0;
};

}  // namespace

// The two lists run side by side, an icon for each ID, with null for a level without one. Lists of
// different length, such as two IDs and one icon, give no configuration at all but null and one
// logged error.
TEST(GalleryConfiguration, CreateFromMakesOneNumberedLevelPerIDWithDefaults) {
  Testing::TestWorld w;
  Engine::Sprite icon;
  GalleryConfiguration* config = GalleryConfiguration::CreateFrom({"A", "B", "C"}, {nullptr, &icon, nullptr});
  ASSERT_NE(config, nullptr);
  ASSERT_EQ(config->Levels().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(config->Levels()[static_cast<size_t>(i)].ID, std::string(1, static_cast<char>('A' + i)));
    EXPECT_EQ(config->Levels()[static_cast<size_t>(i)].Index, i);
  }
  EXPECT_EQ(config->Levels()[1].Icon.Get(), &icon);
  EXPECT_EQ(config->Levels()[0].Icon.Get(), nullptr);
  EXPECT_EQ(config->CheckpointsPerLevel, 0);
  EXPECT_FALSE(config->HasBonusLevels);

  EXPECT_EQ(GalleryConfiguration::CreateFrom({"A", "B"}, {nullptr}), nullptr);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
}

// Installing numbers the levels by position, so the four get 0 to 3. Lookup by ID takes the first
// exact match: Spine stands at 1 and 3 and gives 1, and neck at 2 is not mistaken for Neck at 0.
TEST(GalleryConfiguration, InstallingNumbersTheLevelsAndTheIndexersFindThem) {
  Testing::ContentFixture content;
  content.WriteResource("Default Gallery Config", ConfigJson({"Neck", "Spine", "neck", "Spine"}, 2, false));
  Game game(content, {});
  GalleryModule& gallery = game.Gallery();
  ASSERT_EQ(gallery.NumberOfLevels(), 4);
  EXPECT_EQ(gallery.CheckpointsPerStage(), 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gallery[i]->Index, i);
  }
  // One past the end and below zero give null like an unknown ID, so a caller must check before it
  // reads.
  EXPECT_EQ(gallery[4], nullptr);
  EXPECT_EQ(gallery[-1], nullptr);
  EXPECT_EQ(gallery["neck"]->Index, 2) << "IDs compare exactly";
  EXPECT_EQ(gallery["Spine"]->Index, 1) << "the first level with the ID";
  EXPECT_EQ(gallery["Arm"], nullptr);
}

TEST(GalleryConfiguration, WithoutAConfigurationTheModuleLogsAndDoesNothing) {
  Testing::ContentFixture content;
  content.Remove("resources/Default Gallery Config.json");
  Game game(content, {});
  GalleryModule& gallery = game.Gallery();
  EXPECT_EQ(gallery.Configuration(), nullptr);
  EXPECT_EQ(game.SaveCount(), 0);
  EXPECT_EQ(gallery.ActiveLevelIndex(), 0);
  EXPECT_EQ(gallery.ActiveLevel().ID, "");
  EXPECT_EQ(gallery.NumberOfLevels(), 0);
  EXPECT_EQ(gallery.CheckpointsPerStage(), 0);
  EXPECT_FALSE(gallery.PlayingBonusLevel());

  gallery.SetActiveLevel("L0");
  gallery.IncrementActiveLevel();
  gallery.UnlockAllLevels();
  EXPECT_EQ(game.SaveCount(), 0);
  EXPECT_EQ(gallery.TotalPlayedLevelCount(), 0);
  // The total of the boot and the three calls above; the captures are cleared next so that the
  // opening's one error can be checked alone.
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Error), 2) << game.World().LogText();

  game.World().ClearCaptures();
  gallery.OnGalleryOpening();
  ASSERT_EQ(game.World().Logs().size(), 1u);
  EXPECT_EQ(game.World().Logs()[0].Kind, Engine::LogKind::Error);
  EXPECT_EQ(game.World().Logs()[0].Message, "Call SetConfiguration before displaying the Gallery!");

  // A score needs no configuration: it is kept and saved.
  gallery.SubmitScore("L0", 70);
  EXPECT_EQ(gallery.GetHighscore("L0"), 70);
  EXPECT_EQ(game.SaveCount(), 1);
  // L0 has a score but stands in no configured list, so it is not counted as completed.
  EXPECT_EQ(gallery.CompletedLevelCount(), 0);
}

TEST(GalleryConfiguration, AConfigurationWithoutLevelsIsReportedAndNothingBreaks) {
  // A configuration exists here, only its list is empty, so the calls below must cope with no
  // level to move to or unlock.
  Game game({.Levels = 0});
  GalleryModule& gallery = game.Gallery();
  EXPECT_TRUE(game.World().HasLogContaining(Engine::LogKind::Error, "no levels")) << game.World().LogText();
  EXPECT_EQ(game.SaveCount(), 0);
  EXPECT_EQ(gallery.ActiveLevel().ID, "");
  EXPECT_EQ(gallery.ActiveLevelIndex(), 0);
  gallery.IncrementActiveLevel();
  gallery.UnlockAllLevels();
  gallery.OnGalleryOpening();
  EXPECT_EQ(gallery.TotalPlayedLevelCount(), 0);
  EXPECT_EQ(game.SaveCount(), 0);
  // Two frames more, so that work put off to a later frame would show up here too.
  game.World().Step(2);
}

TEST(GalleryConfiguration, BonusLevelsWithoutAFullStageAreReported) {
  // A stage is as many levels as there are checkpoints. Three levels cannot fill a stage of 4, and
  // 0 checkpoints make no stage; four levels with 4 checkpoints fill exactly one and log no
  // warning.
  for (const GallerySetup setup : {GallerySetup{3, 4, true}, GallerySetup{3, 0, true}}) {
    Game game(setup);
    EXPECT_TRUE(game.World().HasLogContaining(Engine::LogKind::Warning, "bonus levels"))
        << setup.CheckpointsPerLevel << "\n"
        << game.World().LogText();
  }
  Game fine({.Levels = 4, .CheckpointsPerLevel = 4, .HasBonusLevels = true});
  EXPECT_EQ(fine.World().CountLogs(Engine::LogKind::Warning), 0) << fine.World().LogText();
}

TEST(GalleryConfiguration, AReplacementConfigurationSettlesTheActiveLevelAndTheOrderAgain) {
  Game game({.Levels = 3});
  GalleryModule& gallery = game.Gallery();
  // With every level completed the module no longer has to keep to list order, which is the state
  // the replacement must undo.
  game.CompleteEveryLevel();
  gallery.SetActiveLevel("L2");
  EXPECT_EQ(gallery.CompletedLevelCount(), 3);

  // Two new levels: L2 is now at position 4, and list order is back since not all are completed.
  gallery.SetConfiguration(GalleryConfiguration::CreateFrom({"L0", "L1", "New A", "New B", "L2"},
                                                            {nullptr, nullptr, nullptr, nullptr, nullptr}));
  // The active level is followed by its ID, from position 2 to 4, and the best scores stay with
  // their IDs, so three are still completed.
  EXPECT_EQ(gallery.ActiveLevelIndex(), 4);
  EXPECT_EQ(gallery.CompletedLevelCount(), 3);
  // From the last position the next is 0 and then 1, though both are completed: plain list order
  // with a wrap at the end.
  gallery.IncrementActiveLevel();
  EXPECT_EQ(gallery.ActiveLevelIndex(), 0);
  gallery.IncrementActiveLevel();
  EXPECT_EQ(gallery.ActiveLevelIndex(), 1);

  // A shorter list without the active level: its saved position, clamped.
  gallery.SetActiveLevel("New B");
  gallery.SetConfiguration(GalleryConfiguration::CreateFrom({"L0", "L1"}, {nullptr, nullptr}));
  // New B was at 3; the last position of a list of two is 1.
  EXPECT_EQ(gallery.ActiveLevelIndex(), 1);
  EXPECT_EQ(gallery.ActiveLevel().ID, "L1");
}

TEST(GalleryConfiguration, ALevelAssetCarriesItsIDAndIconFromData) {
  Testing::ContentFixture content;
  content.WriteResource("Neck Icon",
                        R"({"type": "Sprite", "fields": {"texture": "neck.png", "rect": [0, 0, 64, 96]}})");
  content.WriteResource(
      "Neck 1", R"({"type": "TestLevel", "fields": {"m_ID": "Level_1", "m_Icon": {"asset": "Neck Icon"},
                                     "turnLimit": 40}})");
  // The world boots from the fixture's directory after both assets are written. The type must be
  // registered before the load, as the data names TestLevel only by its string.
  Testing::TestWorld w(Testing::Booted({.ContentDirectory = content.Directory()}));
  // DeclareFields adds the fields of LevelData to the subclass's registration and hands it back,
  // so the subclass chains its own after them.
  LevelData::DeclareFields(Engine::TypeRegistry::Instance().Asset<TestLevel>("TestLevel"))
      .Field("turnLimit", &TestLevel::TurnLimit);
  auto* level = Engine::Resources::Current().Load<TestLevel>("Neck 1");
  ASSERT_NE(level, nullptr) << w.LogText();
  const LevelData& data = *level;
  EXPECT_EQ(data.ID(), "Level_1");
  ASSERT_NE(data.Icon(), nullptr);
  EXPECT_EQ(data.Icon()->Texture, "neck.png");
  EXPECT_EQ(level->TurnLimit, 40);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST(GalleryConfiguration, TheGamesDefaultConfigurationListsScenesOfTheBuild) {
  Testing::ContentFixture content;  // the project's content as it is
  Game game(content, {});
  GalleryModule& gallery = game.Gallery();
  ASSERT_NE(gallery.Configuration(), nullptr);
  EXPECT_EQ(gallery.Configuration()->Name(),
            KelTemplateNamespace::KelTemplateSetup::DEFAULT_GALLERY_CONFIG_NAME);
  ASSERT_GE(gallery.NumberOfLevels(), 1);
  EXPECT_EQ(gallery[0]->ID, "Level_1");
  // An ID doubles as a scene name, so a level added to the default configuration needs its scene
  // in the build; a negative index means it has none.
  for (int i = 0; i < gallery.NumberOfLevels(); ++i) {
    EXPECT_GE(Engine::SceneManager::Current().BuildIndexOf(gallery[i]->ID), 0) << gallery[i]->ID;
  }
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Error), 0) << game.World().LogText();
  EXPECT_EQ(game.World().CountLogs(Engine::LogKind::Warning), 0) << game.World().LogText();
}
