#pragma once
// Level progress: the active level, stages and checkpoints, completed levels with their best
// scores, how many levels were played, and the save file "levels.dat" that keeps all of it. The
// same component runs the level list screen (the gallery); the screen's cells arrive with the
// interface toolkit, and the hooks for them are marked below.
//
// Level order: list order until every configured level has been completed once, then at random,
// never the same level twice in a row and, with bonus levels, the bonus level of a stage at its
// last checkpoint. The record is written whole after every change of the active level or of a
// best score.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ITemplateModule.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/storage/nrbf/NrbfRecord.h"
#include "progression/GalleryConfiguration.h"

namespace KelTemplateNamespace {

class GalleryModule : public Engine::Component, public ITemplateModule {
 public:
  using LevelHolder = GalleryConfiguration::LevelHolder;

  // The persistent record, stored as one MS-NRBF object in "levels.dat"; members in this order.
  struct SaveData {
    static constexpr const char* CLASS_NAME = "KelTemplateNamespace.GalleryModule+SaveData";

    std::vector<std::string> passedLevels;     // completed levels, in order of first completion; no ID twice
    std::vector<int32_t> highscores;           // best score of each passed level, parallel to passedLevels
    int32_t activeLevelIndex = 0;              // position of the active level in the configuration
    std::optional<std::string> activeLevelID;  // ID of the active level; none in a fresh record
    int32_t stage = 0;                         // completed stages
    int32_t checkpoint = 0;                    // position within the stage, 0 .. CheckpointsPerLevel - 1
    int32_t totalPlayedLevelCount = 0;         // times the game moved on to a next level

    static const Engine::Nrbf::Schema& Schema();
    Engine::Nrbf::Record ToRecord() const;
    // The record as read from a file. Damage the stream format cannot see is mended and logged as a
    // warning: a missing list reads as empty, a null level ID is dropped with its score, a level listed
    // twice keeps its better score at its first place, a level without a score keeps 0 and a score
    // without a level is dropped.
    static SaveData FromRecord(const Engine::Nrbf::Record& record);

    bool operator==(const SaveData&) const = default;
  };

  static constexpr const char* SAVE_FILE_NAME = "levels.dat";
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
  LevelHolder ActiveLevel() const;  // an empty holder while no level is configured
  int ActiveLevelIndex() const;     // 0 without a configuration
  // Makes a level the active one and saves; an unknown ID keeps the saved position, clamped to the
  // list. Does nothing while no level is configured.
  void SetActiveLevel(std::string_view levelID);
  // Moves on: the next checkpoint (a new stage after the last one), the next level, one more played
  // level; then saves.
  void IncrementActiveLevel();

  // progress
  int CompletedLevelCount() const { return completedLevelCount; }  // configured levels completed
  int TotalPlayedLevelCount() const { return saveData.totalPlayedLevelCount; }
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
  // Every configured level completed with the best score 100; earlier scores are discarded. Saves.
  void UnlockAllLevels();

  // save file
  static std::string SavePath();  // "levels.dat" in the data directory
  void SaveSettings();            // a write failure is logged; the record in memory stays
  void LoadSettings();            // an unreadable file is logged and gives a fresh record
  void ResetSettings();           // deletes the file and starts again from a fresh record

  // gallery screen
  // Shown by the interface module with the GalleryMenu element. Without a configuration it logs an
  // error and goes straight back to the main menu.
  void OnGalleryOpening();

  static void RegisterType();

 protected:
  void Awake() override;

 private:
  static SaveData ReadSaveData();
  // Makes `level` (or, when null, the level at the saved position) active and saves.
  void SettleActiveLevel(const LevelHolder* level);
  // completedLevelCount and playingRandomLevels from the record and the configuration.
  void CountCompletedLevels();
  int ActivePosition() const;  // the saved position, clamped to the list
  int PickRandomPosition() const;
  // True when a configuration with at least one level is in force; otherwise logs why `action` is skipped.
  bool RequireLevels(std::string_view action) const;

  // Gallery screen hooks: the cells, their building and their refresh come with the interface toolkit.
  // Until then no cell is ever built, `initialized` stays false and these have nothing to do.
  void DestroyGalleryItems();   // destroys every built cell; the next opening builds them again
  void RefreshGalleryScreen();  // builds the cells when needed, marks and selects the active level
  // The level at `position` reached `score`: refresh its cell, and unlock the next cell when it was locked.
  void RefreshGalleryItemsAfterScore(int position, int score);

  Engine::Ref<GalleryConfiguration> configuration;       // the configuration in force
  SaveData saveData;                                     // loaded at creation; written whole
  int completedLevelCount = 0;                           // configured levels whose ID is in passedLevels
  bool playingRandomLevels = false;                      // every configured level completed: pick at random
  std::unordered_map<std::string, int> levelHighscores;  // best scores shown by the gallery screen

  // gallery screen
  bool initialized = false;   // the cells are built for the configuration in force
  float itemAspectRatio = 1;  // cell height over width, from the first level's icon
  std::vector<Engine::Ref<Engine::Component>> galleryItems;  // one cell per level, empty until built
};

}  // namespace KelTemplateNamespace
