#pragma once
// The level progress record, GalleryModule::SaveData, kept whole in "levels.dat" as one MS-NRBF
// object: its members in stream order, and its conversion to and from the stream's record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/nrbf/NrbfRecord.h"

namespace KelTemplateNamespace {

struct GallerySaveData {
  static constexpr const char* CLASS_NAME = "KelTemplateNamespace.GalleryModule+SaveData";
  static constexpr const char* FILE_NAME = "levels.dat";

  std::vector<std::string> PassedLevels;     // completed levels, in order of first completion; no ID twice
  std::vector<int32_t> Highscores;           // best score of each passed level, parallel to passedLevels
  int32_t ActiveLevelIndex = 0;              // position of the active level in the configuration
  std::optional<std::string> ActiveLevelId;  // ID of the active level; none in a fresh record
  int32_t Stage = 0;                         // completed stages
  int32_t Checkpoint = 0;                    // position within the stage, 0 .. CheckpointsPerLevel - 1
  int32_t TotalPlayedLevelCount = 0;         // times the game moved on to a next level

  static const Engine::Nrbf::Schema& Schema();
  Engine::Nrbf::Record ToRecord() const;
  // The record as read from a file. Damage the stream format cannot see is mended and logged as a
  // warning: a missing list reads as empty, a null level ID is dropped with its score, a level listed
  // twice keeps its better score at its first place, a level without a score keeps 0 and a score
  // without a level is dropped.
  static GallerySaveData FromRecord(const Engine::Nrbf::Record& record);

  bool operator==(const GallerySaveData&) const = default;
};

}  // namespace KelTemplateNamespace
