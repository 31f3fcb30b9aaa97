/*
 * Builds the schemas that the reader checks the game's saves against, and matching records for the
 * writer. GalleryData and ShopData hold plain values that a caller sets by name; GalleryRecord and
 * ShopRecord turn them into a Record with the class name, the library and the members. Schema and
 * record name the same members in the same order, and that order counts: the reader rejects a
 * stream whose members are swapped.
 */
#pragma once
// The game's two save records, GalleryModule::SaveData ("levels.dat") and ShopModule::SaveData
// ("configuration.dat"), as schemas and as records built from their members. Shared by the tests, the
// benchmark and the fuzz target.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/storage/nrbf/NrbfRecord.h"

namespace Engine::Nrbf::Test {

// The + is how .NET writes a nested class: SaveData declared inside GalleryModule.
inline constexpr std::string_view GALLERY_CLASS = "KelTemplateNamespace.GalleryModule+SaveData";
inline constexpr std::string_view SHOP_CLASS = "KelTemplateNamespace.ShopModule+SaveData";

inline Schema GallerySchema() {
  return {std::string(GALLERY_CLASS),
          {{"passedLevels", MemberKind::StringList},
           {"highscores", MemberKind::Int32List},
           {"activeLevelIndex", MemberKind::Int32},
           {"activeLevelID", MemberKind::String},
           {"stage", MemberKind::Int32},
           {"checkpoint", MemberKind::Int32},
           {"totalPlayedLevelCount", MemberKind::Int32}}};
}

inline Schema ShopSchema() {
  return {std::string(SHOP_CLASS),
          {{"coins", MemberKind::Int64},
           {"unlockedItems", MemberKind::StringList},
           {"equippedItems", MemberKind::StringList},
           {"nextFreeUnlock", MemberKind::String},
           {"nextFreeUnlockProgress", MemberKind::Int32}}};
}

// The members of GalleryModule::SaveData; the defaults are a fresh record.
struct GalleryData {
  // nullopt is a null list, a state apart from the empty list that is the default here.
  std::optional<StringList> passedLevels = StringList{};
  std::optional<Int32List> highscores = Int32List{};
  int32_t activeLevelIndex = 0;
  NullableString activeLevelID = std::nullopt;
  int32_t stage = 0;
  int32_t checkpoint = 0;
  int32_t totalPlayedLevelCount = 0;
};

// A new member has to go into the struct, the schema and this list, at the same position in the
// last two.
inline Record GalleryRecord(const GalleryData& d, std::string library = std::string(DEFAULT_LIBRARY_NAME)) {
  return {std::string(GALLERY_CLASS),
          std::move(library),
          {{"passedLevels", d.passedLevels},
           {"highscores", d.highscores},
           {"activeLevelIndex", d.activeLevelIndex},
           {"activeLevelID", d.activeLevelID},
           {"stage", d.stage},
           {"checkpoint", d.checkpoint},
           {"totalPlayedLevelCount", d.totalPlayedLevelCount}}};
}

// The members of ShopModule::SaveData; the defaults are a fresh record.
struct ShopData {
  // 64 bits wide to agree with MemberKind::Int64: the reader refuses an int stored where the
  // schema has a long.
  int64_t coins = 0;
  std::optional<StringList> unlockedItems = StringList{};
  std::optional<StringList> equippedItems = StringList{};
  NullableString nextFreeUnlock = std::nullopt;
  int32_t nextFreeUnlockProgress = 0;
};

inline Record ShopRecord(const ShopData& d, std::string library = std::string(DEFAULT_LIBRARY_NAME)) {
  return {std::string(SHOP_CLASS),
          std::move(library),
          {{"coins", d.coins},
           {"unlockedItems", d.unlockedItems},
           {"equippedItems", d.equippedItems},
           {"nextFreeUnlock", d.nextFreeUnlock},
           {"nextFreeUnlockProgress", d.nextFreeUnlockProgress}}};
}

}  // namespace Engine::Nrbf::Test
