/*
 * Boots the game on a gallery configuration of the test's own and gives access to its save file
 * without going through a module. A Game puts the JSON from ConfigJson in place of the default
 * resource first and boots a world on that directory afterwards; after one step the gallery can be
 * queried. ReadSave and WriteSave convert between SaveData and the bytes on disk, so a test can
 * plant a save before a boot or inspect one after it. SharedData supplies the directory for games
 * that follow one another.
 */
#include "tests/progression/gallery/GalleryTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/KelTemplate.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "tests/support/BootedWorld.h"

namespace GalleryTesting {

std::vector<std::string> LevelIDs(int count) {
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) {
    ids.push_back("L" + std::to_string(i));
  }
  return ids;
}

std::string ConfigJson(const std::vector<std::string>& ids, int checkpointsPerLevel, bool hasBonusLevels) {
  nlohmann::json levels = nlohmann::json::array();
  for (const std::string& id : ids) {
    levels.push_back({{"ID", id}});
  }
  return nlohmann::json{{"type", "GalleryConfiguration"},
                        {"fields",
                         {{"m_levels", levels},
                          {"CheckpointsPerLevel", checkpointsPerLevel},
                          {"HasBonusLevels", hasBonusLevels}}}}
      .dump();
}

Game::Game(GallerySetup setup, std::filesystem::path dataDirectory) {
  // _content is declared before _world, so the fixture is destroyed after the world that was
  // booted from its directory.
  _content.emplace();
  _content->WriteResource(
      "Default Gallery Config",
      ConfigJson(LevelIDs(setup.Levels), setup.CheckpointsPerLevel, setup.HasBonusLevels));
  _world = std::make_unique<Testing::TestWorld>(Testing::Booted(
      {.ContentDirectory = _content->Directory(), .DataDirectory = std::move(dataDirectory)}));
  _world->Step();  // the root's start step
}

// The caller keeps ownership of the fixture; _content stays empty here.
Game::Game(const Testing::ContentFixture& content, std::filesystem::path dataDirectory) {
  _world = std::make_unique<Testing::TestWorld>(
      Testing::Booted({.ContentDirectory = content.Directory(), .DataDirectory = std::move(dataDirectory)}));
  _world->Step();
}

GalleryModule& Game::Gallery() {
  GalleryModule* gallery = KelTemplateNamespace::KelTemplate::Gallery();
  if (!gallery) throw std::logic_error("the template booted without a gallery module:\n" + _world->LogText());
  return *gallery;
}

int Game::SaveCount() const {
  int count = 0;
  for (const nlohmann::json& e : _world->TraceEvents("save")) {
    // Adds 1 for a match and 0 otherwise; an event without a "file" entry reads as "" and is not
    // counted.
    count += e.value("file", "") == "levels.dat";
  }
  return count;
}

void Game::CompleteEveryLevel(int score) {
  GalleryModule& gallery = Gallery();
  // The IDs come from the gallery itself, so this also works for a game booted with custom
  // content.
  for (int i = 0; i < gallery.NumberOfLevels(); ++i) {
    gallery.SubmitScore(gallery[i]->ID, score);
  }
}

SharedData::SharedData() {
  // The process ID keeps parallel test processes apart, the counter the instances within one
  // process.
  static std::atomic<int> counter{0};
  _dir = std::filesystem::temp_directory_path() /
         ("kel-gallery-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(_dir);
  std::filesystem::create_directories(_dir);
}

SharedData::~SharedData() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(_dir, ec);
}

SaveData ReadSave(const std::filesystem::path& dataDirectory) {
  std::ifstream in(dataDirectory / GalleryModule::SAVE_FILE_NAME, std::ios::binary);
  if (!in) throw std::runtime_error("no levels.dat in " + dataDirectory.string());
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return SaveData::FromRecord(
      Engine::Nrbf::ReadRecord(std::as_bytes(std::span(bytes.data(), bytes.size())), SaveData::Schema()));
}

std::string SaveBytes(const SaveData& data) {
  const std::vector<std::byte> bytes = Engine::Nrbf::WriteRecord(data.ToRecord());
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so a read right afterwards sees the
  // bytes.
  std::ofstream(path, std::ios::binary) << bytes;
}

void WriteSave(const std::filesystem::path& dataDirectory, const SaveData& data) {
  WriteBytes(dataDirectory / GalleryModule::SAVE_FILE_NAME, SaveBytes(data));
}

}  // namespace GalleryTesting
