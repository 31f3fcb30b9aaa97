#pragma once
// Level progress: the active level, stages and checkpoints, completed levels with their best
// scores, how many levels were played, and the save file "levels.dat" that keeps all of it. The
// module owns the level list screen (GalleryScreen) and tells it when levels or scores change.
//
// Level order: list order until every configured level has been completed once, then at random,
// never the same level twice in a row and, with bonus levels, the bonus level of a stage at its
// last checkpoint. The record is written whole after every change of the active level or of a
// best score.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ITemplateModule.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "progression/GalleryConfiguration.h"
#include "progression/GallerySaveData.h"
#include "progression/GalleryScreen.h"
#include "ui/MenuScreens.h"

namespace KelTemplateNamespace {

class GalleryModule : public Engine::Component, public ITemplateModule, public IGalleryMenu {
 public:
  using LevelHolder = GalleryConfiguration::LevelHolder;

  using SaveData = GallerySaveData;  // the persistent record, kept whole in "levels.dat"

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
  // Shown by the interface module with the GalleryMenu element. Without a configuration it logs an
  // error and goes straight back to the main menu.
  void OnGalleryOpening() override;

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

  Engine::Ref<GalleryConfiguration> configuration;       // the configuration in force
  SaveData saveData;                                     // loaded at creation; written whole
  int completedLevelCount = 0;                           // configured levels whose ID is in passedLevels
  bool playingRandomLevels = false;                      // every configured level completed: pick at random
  std::unordered_map<std::string, int> levelHighscores;  // best scores shown by the gallery screen

  GalleryScreen _screen;  // the level list, one cell per level once built
};

}  // namespace KelTemplateNamespace
