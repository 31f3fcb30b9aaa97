#pragma once
// The game's two save records written out by hand, record by record, as .NET lays them out when every
// string is an object of its own: the check that "levels.dat" and "configuration.dat" keep their
// format byte for byte. Built with the NRBF tests' stream builder.

#include "progression/GallerySaveData.h"
#include "progression/ShopSaveData.h"
#include "tests/platform/nrbf/NrbfTestStreams.h"

namespace SaveRecordTesting {

using namespace Engine::Nrbf;
using namespace Engine::Nrbf::Test;
using KelTemplateNamespace::GallerySaveData;
using KelTemplateNamespace::ShopSaveData;

// ShopModule::SaveData{coins 123456, unlocked ["skin", "cap"], equipped ["skin"], next free "hat",
// progress 3}, laid out as .NET writes it when every string is an object of its own.
inline Parts ShopParts() {
  return {
      {"header", S().Hex("00 01000000 FFFFFFFF 01000000 00000000")},  // root 1, no headers, version 1.0
      {"library", S().Hex("0C 02000000").Text(DEFAULT_LIBRARY_NAME)},
      {"class", S().Hex("05 01000000").Text(ShopSaveData::CLASS_NAME)},
      {"memberCount", S().I32(5)},
      {"memberNames", S().Text("coins")
                          .Text("unlockedItems")
                          .Text("equippedItems")
                          .Text("nextFreeUnlock")
                          .Text("nextFreeUnlockProgress")},
      {"memberTypes", S().Hex("00 03 03 01 00")},  // Primitive, SystemClass, SystemClass, String, Primitive
      {"coinsType", S().Hex("09")},                // Int64
      {"unlockedType", S().Text(STRING_LIST_TYPE)},
      {"equippedType", S().Text(STRING_LIST_TYPE)},
      {"progressType", S().Hex("08")},  // Int32
      {"classLibrary", S().I32(2)},
      {"coins", S().I64(123456)},
      {"unlocked", S().Hex("09 03000000")},
      {"equipped", S().Hex("09 04000000")},
      {"nextFree", S().Hex("06 05000000").Text("hat")},
      {"progress", S().I32(3)},
      // The first List<string> carries the metadata; the second refers to it with ClassWithId.
      {"list3", S().Hex("04 03000000")
                    .Text(STRING_LIST_TYPE)
                    .I32(3)
                    .Text("_items")
                    .Text("_size")
                    .Text("_version")
                    .Hex("06 00 00  08 08")},
      {"list3Items", S().Hex("09 06000000")},
      {"list3Size", S().I32(2)},
      {"list3Version", S().I32(2)},
      {"list4", S().Hex("01 04000000 03000000")},
      {"list4Items", S().Hex("09 07000000")},
      {"list4Size", S().I32(1)},
      {"list4Version", S().I32(1)},
      {"array6", S().Hex("11 06000000 04000000")},  // capacity 4
      {"array6Items", S().Hex("06 08000000").Text("skin").Hex("06 09000000").Text("cap").Hex("0D 02")},
      {"array7", S().Hex("11 07000000 04000000")},
      {"array7Items", S().Hex("06 0A000000").Text("skin").Hex("0D 03")},
      {"end", S().Hex("0B")},
  };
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
  return {
      {"header", S().Hex("00 01000000 FFFFFFFF 01000000 00000000")},
      {"library", S().Hex("0C 02000000").Text(DEFAULT_LIBRARY_NAME)},
      {"class", S().Hex("05 01000000").Text(GallerySaveData::CLASS_NAME).I32(7)},
      {"memberNames", S().Text("passedLevels")
                          .Text("highscores")
                          .Text("activeLevelIndex")
                          .Text("activeLevelID")
                          .Text("stage")
                          .Text("checkpoint")
                          .Text("totalPlayedLevelCount")},
      {"memberTypes", S().Hex("03 03 00 01 00 00 00")},
      {"memberInfo", S().Text(STRING_LIST_TYPE).Text(INT32_LIST_TYPE).Hex("08  08 08 08")},
      {"classLibrary", S().I32(2)},
      {"values", S().Hex("09 03000000  09 04000000  02000000  06 05000000")
                     .Text("Arm03")
                     .Hex("00000000 02000000 02000000")},
      {"list3", S().Hex("04 03000000")
                    .Text(STRING_LIST_TYPE)
                    .I32(3)
                    .Text("_items")
                    .Text("_size")
                    .Text("_version")
                    .Hex("06 00 00  08 08")},
      {"list3Values", S().Hex("09 06000000  02000000  02000000")},
      {"list4", S().Hex("04 04000000")
                    .Text(INT32_LIST_TYPE)
                    .I32(3)
                    .Text("_items")
                    .Text("_size")
                    .Text("_version")
                    .Hex("07 00 00  08 08 08")},
      {"list4Values", S().Hex("09 07000000  02000000  02000000")},
      {"array6", S().Hex("11 06000000 04000000  06 08000000")
                     .Text("Neck01")
                     .Hex("06 09000000")
                     .Text("Spine02")
                     .Hex("0D 02")},
      {"array7", S().Hex("0F 07000000 04000000 08")},
      {"array7Values", S().Hex("57000000 64000000 00000000 00000000")},
      {"end", S().Hex("0B")},
  };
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
