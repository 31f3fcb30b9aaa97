#pragma once
// The shop's record, ShopModule::SaveData, kept whole in "configuration.dat" as one MS-NRBF object:
// its members in stream order, and its conversion to and from the stream's record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/nrbf/NrbfRecord.h"

namespace KelTemplateNamespace {

struct ShopSaveData {
  static constexpr const char* CLASS_NAME = "KelTemplateNamespace.ShopModule+SaveData";
  static constexpr const char* FILE_NAME = "configuration.dat";

  int64_t Coins = 0;                          // never below 0
  std::vector<std::string> UnlockedItems;     // owned IDs, in the order they were obtained
  std::vector<std::string> EquippedItems;     // worn IDs, one per category, in active-list order
  std::optional<std::string> NextFreeUnlock;  // the free-unlock target's ID; null: none chosen yet
  int32_t NextFreeUnlockProgress = 0;         // free-unlock steps taken in all

  static const Engine::Nrbf::Schema& Schema();
  Engine::Nrbf::Record ToRecord() const;
  // Null lists and null IDs in a stored record read as empty and are dropped; a negative balance
  // reads as 0.
  static ShopSaveData FromRecord(const Engine::Nrbf::Record& record);

  bool operator==(const ShopSaveData&) const = default;
};

}  // namespace KelTemplateNamespace
