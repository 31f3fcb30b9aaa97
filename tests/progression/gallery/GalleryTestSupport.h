#pragma once
// Shared set-up for the level progress tests: the game booted from a private copy of the content with
// a gallery configuration of our choosing, and direct access to "levels.dat".

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "progression/GalleryModule.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

namespace GalleryTesting {

using KelTemplateNamespace::GalleryConfiguration;
using KelTemplateNamespace::GalleryModule;
using SaveData = GalleryModule::SaveData;

// What the "Default Gallery Config" resource holds.
struct GallerySetup {
  int Levels = 3;  // "L0", "L1", ...
  int CheckpointsPerLevel = 0;
  bool HasBonusLevels = false;
};

std::vector<std::string> LevelIDs(int count);  // "L0" .. "L<count-1>"
std::string ConfigJson(const std::vector<std::string>& ids, int checkpointsPerLevel, bool hasBonusLevels);

// The game booted as the app boots it, with the default gallery configuration replaced. Several of
// these may be made one after another on one data directory to restart the game.
class Game {
 public:
  explicit Game(GallerySetup setup = {}, std::filesystem::path dataDirectory = {});
  Game(const Testing::ContentFixture& content, std::filesystem::path dataDirectory);

  Testing::TestWorld& World() { return *_world; }
  GalleryModule& Gallery();
  const std::filesystem::path& DataDirectory() const { return _world->DataDirectory(); }
  std::filesystem::path SaveFilePath() const { return DataDirectory() / GalleryModule::SAVE_FILE_NAME; }

  int SaveCount() const;  // "save" trace events for levels.dat so far
  void CompleteEveryLevel(int score = 50);

 private:
  std::optional<Testing::ContentFixture> _content;
  std::unique_ptr<Testing::TestWorld> _world;
};

// A data directory that outlives the games made on it.
class SharedData {
 public:
  SharedData();
  ~SharedData();
  const std::filesystem::path& Directory() const { return _dir; }

 private:
  std::filesystem::path _dir;
};

// levels.dat read and written directly, without a module.
SaveData ReadSave(const std::filesystem::path& dataDirectory);
void WriteSave(const std::filesystem::path& dataDirectory, const SaveData& data);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string SaveBytes(const SaveData& data);  // the stream the module writes for `data`

}  // namespace GalleryTesting
