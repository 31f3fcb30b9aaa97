#pragma once
// Level progress: the active level, stages and checkpoints, completed levels with their best
// scores, how many levels were played, and the save file "levels.dat" that keeps all of it. The
// module also runs the level list screen (GalleryModuleScreen.cpp): one cell per level with its icon
// and best score, the active level marked, a selection and a play button.
//
// Level order: list order until every configured level has been completed once, then at random,
// never the same level twice in a row and, with bonus levels, the bonus level of a stage at its
// last checkpoint. The record is written whole after every change of the active level or of a
// best score.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ITemplateModule.h"
#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/ScrollView.h"
#include "progression/GalleryConfiguration.h"
#include "progression/GalleryItem.h"
#include "progression/GallerySaveData.h"
#include "ui/MenuScreens.h"

namespace KelTemplateNamespace {

class GalleryModule : public Engine::Component, public ITemplateModule, public IGalleryMenu {
 public:
  using LevelHolder = GalleryConfiguration::LevelHolder;

  using SaveData = GallerySaveData;  // the persistent record, kept whole in "levels.dat"
  // Starts the selected level; true when it is being started.
  using GalleryPlayDelegate = std::function<bool(const LevelHolder& level)>;

  static constexpr const char* SAVE_FILE_NAME = GallerySaveData::FILE_NAME;
  static constexpr int UNLOCK_ALL_SCORE = 100;  // best score UnlockAllLevels gives every level

  GalleryModule();

  // configuration
  // Installs a configuration (none, or the one in force, is ignored): numbers its levels, settles the
  // play order and the active level, and saves.
  void SetConfiguration(GalleryConfiguration* configuration);
  void LoadConfiguration(const std::string& resourceName) override;
  GalleryConfiguration* Configuration() const { return configuration.Get(); }
  int NumberOfLevels() const;
  const LevelHolder* operator[](int position) const;              // null outside the list
  const LevelHolder* operator[](std::string_view levelID) const;  // first level with that ID, or null

  // active level
  LevelHolder ActiveLevel() const;        // an empty holder while no level is configured
  int ActiveLevelIndex() const override;  // 0 without a configuration
  // Makes a level the active one and saves; an unknown ID keeps the saved position, clamped to the
  // list. Does nothing while no level is configured.
  void SetActiveLevel(std::string_view levelID);
  // Moves on: the next checkpoint (a new stage after the last one), the next level, one more played
  // level; then saves.
  void IncrementActiveLevel();

  // progress
  int CompletedLevelCount() const { return completedLevelCount; }  // configured levels completed
  int TotalPlayedLevelCount() const { return saveData.TotalPlayedLevelCount; }
  int CheckpointsPerStage() const;  // the configuration's CheckpointsPerLevel; 0 without one
  bool PlayingBonusLevel() const;   // the current checkpoint is a stage's bonus level
  void GetCurrentProgress(int& stage, int& checkpoint) const;
  void GetCurrentProgress(int& level) const;  // stage * CheckpointsPerStage + checkpoint
  void GetNextProgress(int& stage, int& checkpoint) const;
  void GetNextProgress(int& level) const;

  // best scores
  int GetHighscore(std::string_view levelID) const;  // -1 when the level was never completed
  // Records a completion: a first one adds the level with its score, a later one keeps the better
  // score. Saves unless the score does not beat the stored best.
  void SubmitScore(const std::string& levelID, int score);
  // The record then holds every configured level completed with the best score 100, and earlier
  // scores are discarded from it; saves. The completed count, the play order and the gallery's best
  // scores keep their values until the next configuration.
  void UnlockAllLevels();

  // save file
  static std::string SavePath();  // "levels.dat" in the data directory
  void SaveSettings();            // a write failure is logged; the record in memory stays
  // Reads the record (an unreadable file is logged and gives a fresh one) and adds its best scores to
  // those of the gallery screen.
  void LoadSettings();
  // Deletes the file and loads a fresh record; the completed count, the play order and the best scores
  // loaded before stay until the next configuration.
  void ResetSettings();

  // gallery screen
  // Shown by the interface module with the GalleryMenu element: builds the cells at the first opening
  // after a configuration, marks the active level and selects it. Without a configuration it logs an
  // error and goes straight back to the main menu.
  void OnGalleryOpening() override;
  // Selects a cell (the highlight moves over it), or with null clears the selection.
  void OnGalleryItemClicked(GalleryItem* item);
  Engine::Color LockedItemColor() const { return m_lockedItemColor; }
  // Whoever starts levels from the list; without one the play button does nothing at all.
  GalleryPlayDelegate OnGalleryPlayButtonClicked;

  static void RegisterType();

 protected:
  void Awake() override;

 private:
  // Makes `level` (or, when null, the level at the saved position) active and saves.
  void SettleActiveLevel(const LevelHolder* level);
  // completedLevelCount and playingRandomLevels from the record and the configuration.
  void CountCompletedLevels();
  int ActivePosition() const;  // the saved position, clamped to the list
  int PickRandomPosition() const;
  // True when a configuration with at least one level is in force; otherwise logs why `action` is skipped.
  bool RequireLevels(std::string_view action) const;

  // gallery screen (GalleryModuleScreen.cpp)
  void SetUpScreen();  // at creation: the buttons' handlers, the highlight's place in the data
  // A new configuration: the old cells go (the next opening builds them again), one empty slot per
  // level, and the cells' height over width from the first level's icon.
  void ResetGalleryItems();
  // False, with one log line naming it, when a part the cells need is missing.
  bool CanBuildGalleryItems() const;
  void BuildGalleryItems();
  // The level at `position` reached `score`: its cell shows it, and the next cell unlocks when locked.
  void RefreshAfterScore(int position, int score);
  void OnPlayButtonClicked();
  void OnCloseButtonClicked();

  Engine::Ref<GalleryConfiguration> configuration;       // the configuration in force
  SaveData saveData;                                     // loaded at creation; written whole
  int completedLevelCount = 0;                           // configured levels whose ID is in passedLevels
  bool playingRandomLevels = false;                      // every configured level completed: pick at random
  std::unordered_map<std::string, int> levelHighscores;  // best scores shown by the gallery screen

  // gallery screen (editor-set)
  Engine::Ref<GalleryItem> galleryItemTemplate;                      // copied once per level
  Engine::Ref<Engine::ScrollView> itemsScrollView;                   // scrolls the grid
  Engine::Ref<Engine::GridLayout> itemsHolder;                       // parent of the cells
  Engine::Ref<Engine::Button> closeButton;                           // optional: back to the main menu
  Engine::Ref<Engine::Button> playButton;                            // plays the selected level
  Engine::Ref<Engine::ScreenRect> selectedItemHighlight;             // frame over the selected cell
  Engine::Color m_lockedItemColor{0.5f, 0.5f, 0.5f, 1};              // icons of locked levels
  Engine::Color activeItemBackgroundColor = Engine::Color::White();  // the active level's cell
  // gallery screen (run-time)
  bool initialized = false;                            // the cells are built for the configuration in force
  float itemAspectRatio = 1;                           // cell height over width, from the first level's icon
  std::vector<Engine::Ref<GalleryItem>> galleryItems;  // one cell per level, empty until built
  Engine::Ref<GalleryItem> selectedItem;
  // The highlight rides on the selected cell as its last child: it scrolls with the cell, draws over
  // it, and the grid, which places every child of its own, never moves it. Before the cells go it
  // goes back under the object the data put it under.
  Engine::Ref<Engine::SceneObject> _highlightHome;
};

}  // namespace KelTemplateNamespace
