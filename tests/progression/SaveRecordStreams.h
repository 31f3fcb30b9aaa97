#pragma once
// The game's two save records written out by hand, record by record, as .NET lays them out when every
// string is an object of its own: the check that "levels.dat" and "configuration.dat" keep their
// format byte for byte. Laid out by the NRBF tests' record builders, which the tests' own records share.

#include "progression/GallerySaveData.h"
#include "progression/ShopSaveData.h"
#include "tests/platform/nrbf/NrbfTestStreams.h"

namespace SaveRecordTesting {

using namespace Engine::Nrbf;
using namespace Engine::Nrbf::Test;
using KelTemplateNamespace::GallerySaveData;
using KelTemplateNamespace::ShopSaveData;

// ShopModule::SaveData{coins 123456, unlocked ["skin", "cap"], equipped ["skin"], next free "hat",
// progress 3}.
inline Parts ShopParts() {
  return TwoStringListsParts(ShopSaveData::CLASS_NAME, {{{"coins", "coins"},
                                                         {"unlockedItems", "unlocked"},
                                                         {"equippedItems", "equipped"},
                                                         {"nextFreeUnlock", "nextFree"},
                                                         {"nextFreeUnlockProgress", "progress"}}});
}

inline ShopSaveData ShopPartsData() {
  return {.Coins = 123456,
          .UnlockedItems = {"skin", "cap"},
          .EquippedItems = {"skin"},
          .NextFreeUnlock = "hat",
          .NextFreeUnlockProgress = 3};
}

// GalleryModule::SaveData{passed ["Neck01", "Spine02"], highscores [87, 100], active 2 "Arm03", stage 0,
// checkpoint 2, played 2}.
inline Parts GalleryParts() {
  return StringAndInt32ListsParts(GallerySaveData::CLASS_NAME,
                                  {"passedLevels", "highscores", "activeLevelIndex", "activeLevelID"},
                                  {{"stage", 0}, {"checkpoint", 2}, {"totalPlayedLevelCount", 2}});
}

inline GallerySaveData GalleryPartsData() {
  return {.PassedLevels = {"Neck01", "Spine02"},
          .Highscores = {87, 100},
          .ActiveLevelIndex = 2,
          .ActiveLevelId = "Arm03",
          .Stage = 0,
          .Checkpoint = 2,
          .TotalPlayedLevelCount = 2};
}

}  // namespace SaveRecordTesting
