/*
 * Converts the shop's record to and from the generic record that the storage layer reads and
 * writes. The schema and ToRecord list the same five members in the same order, so a change to one
 * has to be made in the other. FromRecord looks members up by name, and a lookup that yields
 * nothing leaves the field at its default, so a partial record still loads.
 */
#include "progression/ShopSaveData.h"

#include <algorithm>
#include <string_view>

namespace KelTemplateNamespace {

namespace {
namespace Nrbf = Engine::Nrbf;

// An absent member and a null list both give an empty result. Null entries are skipped, so a
// stored list of "a", null, "b" comes back as two IDs and later entries move up.
std::vector<std::string> IdsOf(const Nrbf::Record& record, std::string_view member) {
  std::vector<std::string> ids;
  const auto* list = record.Get<std::optional<Nrbf::StringList>>(member);
  if (!list || !*list) return ids;
  ids.reserve((*list)->size());
  for (const Nrbf::NullableString& id : **list) {
    if (id) ids.push_back(*id);
  }
  return ids;
}

// The optional returned here is set even for no IDs, so an empty list is stored as an empty list
// and not as null.
std::optional<Nrbf::StringList> ListOf(const std::vector<std::string>& ids) {
  return Nrbf::StringList(ids.begin(), ids.end());
}

}  // namespace

const Nrbf::Schema& ShopSaveData::Schema() {
  static const Nrbf::Schema schema{CLASS_NAME,
                                   {{"coins", Nrbf::MemberKind::Int64},
                                    {"unlockedItems", Nrbf::MemberKind::StringList},
                                    {"equippedItems", Nrbf::MemberKind::StringList},
                                    {"nextFreeUnlock", Nrbf::MemberKind::String},
                                    {"nextFreeUnlockProgress", Nrbf::MemberKind::Int32}}};
  return schema;
}

Nrbf::Record ShopSaveData::ToRecord() const {
  Nrbf::Record record;
  record.ClassName = CLASS_NAME;
  // Built in place: an initializer list would copy every list once more.
  record.Members.reserve(5);
  record.Members.push_back({"coins", Coins});
  record.Members.push_back({"unlockedItems", ListOf(UnlockedItems)});
  record.Members.push_back({"equippedItems", ListOf(EquippedItems)});
  record.Members.push_back({"nextFreeUnlock", NextFreeUnlock});
  record.Members.push_back({"nextFreeUnlockProgress", NextFreeUnlockProgress});
  return record;
}

ShopSaveData ShopSaveData::FromRecord(const Nrbf::Record& record) {
  ShopSaveData data;
  if (const auto* c = record.Get<int64_t>("coins")) data.Coins = std::max<int64_t>(*c, 0);
  data.UnlockedItems = IdsOf(record, "unlockedItems");
  data.EquippedItems = IdsOf(record, "equippedItems");
  if (const auto* next = record.Get<Nrbf::NullableString>("nextFreeUnlock")) data.NextFreeUnlock = *next;
  if (const auto* progress = record.Get<int32_t>("nextFreeUnlockProgress")) {
    data.NextFreeUnlockProgress = *progress;
  }
  return data;
}

}  // namespace KelTemplateNamespace
