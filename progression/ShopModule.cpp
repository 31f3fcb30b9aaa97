/*
 * Keeps the player's coins, owned items and worn items, and decides what is unlocked next and at
 * what price. Awake loads the save record; SetConfiguration then matches it against the configured
 * tabs to find the worn items and the purchase count, so it must run after the load. Later calls
 * change the record in memory and write it whole when the caller or the configuration asks for
 * saving, so one write also carries earlier unsaved changes. Queries cope with a missing
 * configuration by returning a neutral answer.
 */
#include "progression/ShopModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/KelTemplate.h"
#include "platform/loop/World.h"
#include "platform/render/Renderer.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "progression/CustomizationMaterial.h"
#include "progression/CustomizationSceneObject.h"
#include "progression/CustomizationTexture.h"
#include "progression/GalleryModule.h"
#include "progression/SaveFile.h"
#include "services/AdsConfiguration.h"  // AdsModule.h holds a Ref to it
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"

namespace KelTemplateNamespace {

namespace {

// Ceiling at which IncrementCoins stops the balance instead of letting it wrap round.
constexpr int64_t MAX_COINS = std::numeric_limits<int64_t>::max();

// Truncates toward zero like a cast, but a price beyond the 64-bit range stays at its end.
int64_t TruncateToInt64(double value) {
  // Must come first: every ordered comparison with NaN is false, so it would slip past both range
  // tests into a cast whose result is undefined.
  if (std::isnan(value)) return 0;
  // As a double this literal rounds up to 2^63, the first value that no longer fits, hence >=
  // rather than >. A price of 1e30 becomes the maximum, while 224.9 is cut to 224.
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

}  // namespace

// save file

std::string ShopModule::SavePath() {
  return SaveFile::PathOf(SAVE_FILE_NAME);
}

void ShopModule::SaveSettings() {
  SaveFile::Write(SAVE_FILE_NAME, saveData);
}

void ShopModule::LoadSettings() {
  saveData = SaveFile::ReadOrFresh<SaveData>(SAVE_FILE_NAME);
  // The record keeps unlocked IDs as a list for the file; the set holds the same IDs for lookup.
  unlockedItemsSet.insert(saveData.UnlockedItems.begin(), saveData.UnlockedItems.end());
}

void ShopModule::ResetSettings() {
  // A file that cannot be deleted would be read back: start from a fresh record all the same.
  if (SaveFile::Delete(SAVE_FILE_NAME)) {
    LoadSettings();
  } else {
    saveData = SaveData();
  }
}

// lifecycle

void ShopModule::Awake() {
  WireButtons();
  LoadSettings();
}

void ShopModule::Start() {
  const AdsModule* ads = KelTemplate::Ads();
  // A game without an ads module counts as one with rewarded ads switched off.
  rewardedAdsEnabled = ads != nullptr && ads->AdsEnabled();
}

// configuration

void ShopModule::SetConfiguration(ShopConfiguration* config) {
  // Installing the configuration already in force does nothing, so worn items and counters are not
  // rebuilt by a repeated call.
  if (!config || config == configuration.Get()) return;

  activePlayerCustomizations.clear();
  purchasedItemCount = 0;
  totalPurchasableItemCount = 0;
  DestroyTabButtons();

  configuration = config;
  const std::vector<ShopConfiguration::TabHolder>& tabs = config->Tabs();
  if (shopTabs.size() != tabs.size()) shopTabs.assign(tabs.size(), {});
  // The screen reopens on the tab shown last; a smaller configuration starts again at the first.
  if (selectedTab < 0 || selectedTab >= static_cast<int>(tabs.size())) selectedTab = 0;

  for (size_t i = 0; i < tabs.size(); ++i) {
    const ShopConfiguration::TabHolder& tab = tabs[i];
    CustomizationItem* defaultItem = tab.DefaultItem.Get();
    if (defaultItem) {
      // Categories are assigned before anything is worn, because Wear and GetActiveCustomization
      // find items by category.
      defaultItem->SetCategory(tab.Category);
    } else {
      Engine::Log::Error("ShopConfiguration '" + config->Name() + "': tab '" + tab.Category +
                         "' has no DefaultItem");
    }
    // Limits the log to one line per tab, however many slots are empty.
    bool reportedEmptySlot = false;
    for (const Engine::Ref<CustomizationItem>& ref : tab.Items) {
      if (CustomizationItem* item = ref.Get()) {
        item->SetCategory(tab.Category);
      } else if (!reportedEmptySlot) {
        reportedEmptySlot = true;
        Engine::Log::Error("ShopConfiguration '" + config->Name() + "': tab '" + tab.Category +
                           "' has an empty item slot");
      }
    }

    BuildTabButton(static_cast<int>(i), tab);

    // The worn item of the category: the first listed item the record wears, else the default.
    CustomizationItem* worn = defaultItem;
    // Saved IDs are matched against this tab's items only, so an ID that is no longer configured
    // is passed over and the default is worn instead.
    for (const Engine::Ref<CustomizationItem>& ref : tab.Items) {
      const CustomizationItem* item = ref.Get();
      if (item && std::find(saveData.EquippedItems.begin(), saveData.EquippedItems.end(), item->ID()) !=
                      saveData.EquippedItems.end()) {
        worn = ref.Get();
        break;
      }
    }
    if (worn) activePlayerCustomizations.emplace_back(worn);

    // Items free by price but never obtained are owned without counting as purchased.
    for (const Engine::Ref<CustomizationItem>& ref : tab.Items) {
      const CustomizationItem* item = ref.Get();
      if (!item) continue;
      // Counts every filled slot, free items included; the default item counts only if it is also
      // listed among the tab's items.
      ++totalPurchasableItemCount;
      if (IsOwnedID(item->ID())) ++purchasedItemCount;
    }

    // Written with the next write, not now.
    if (defaultItem && !IsOwnedID(defaultItem->ID())) AddUnlocked(defaultItem->ID());

    // A sprite without a rectangle (the whole image) says nothing about the aspect.
    if (!tab.Items.empty() && tab.Items.front()) {
      if (const Engine::Sprite* icon = tab.Items.front()->Icon(); icon && icon->Rect.width > 0) {
        // Each tab with a usable first icon overwrites the ratio, so the last such tab decides for
        // all cells. An icon 200 wide and 300 high gives 1.5.
        itemAspectRatio = icon->Rect.height / icon->Rect.width;
      }
    }
  }
}

// Returns a copy, since without a configuration there is no stored string to refer to. The pointer
// is not const because the configuration checks and settles the name on its first call.
std::string ShopModule::ShopScene() const {
  ShopConfiguration* config = configuration.Get();
  return config ? config->ShopScene() : std::string();
}

bool ShopModule::AutoSaveFreeUnlockProgress() const {
  const ShopConfiguration* config = configuration.Get();
  return config != nullptr && config->AutoSaveFreeUnlockProgress();
}

// coins

void ShopModule::IncrementCoins(int64_t amount, bool saveChanges) {
  if (amount == 0) return;
  const int64_t coins = saveData.Coins;  // never negative, so adding a negative amount cannot overflow
  if (amount > 0) {
    // The test subtracts from the limit because coins + amount could overflow before being
    // compared. With 5 below the maximum and 10 to add, the balance stops at the maximum.
    SetCoins(coins > MAX_COINS - amount ? MAX_COINS : coins + amount);
  } else {
    // A balance does not go below zero: 30 coins with an amount of -50 leaves 0. Whoever charges a
    // price has to check the balance first, as nothing here reports the shortfall.
    SetCoins(std::max<int64_t>(coins + amount, 0));
  }
  if (saveChanges) SaveSettings();
}

// Changes the balance and reports the new total to the trace, but does not save. An unchanged
// total produces no trace entry.
void ShopModule::SetCoins(int64_t coins) {
  if (coins == saveData.Coins) return;
  saveData.Coins = coins;
  Engine::World::Current().GetTrace().Write("coins", {{"total", coins}});
}

// ownership

bool ShopModule::IsCustomizationUnlocked(const CustomizationItem* item) const {
  // A price of 0 or less makes an item owned without any entry in the record; a null item is not
  // owned.
  return item != nullptr && (item->Price() <= 0 || IsOwnedID(item->ID()));
}

// Looks at recorded ownership alone, as an ID carries no price: a free item that was never
// recorded is unlocked for the overload above but not for this one.
bool ShopModule::IsCustomizationUnlocked(const std::string& id) const {
  return IsOwnedID(id);
}

// Answers true when there is nothing left to unlock, which covers a missing configuration, an
// index out of range, an empty tab and empty slots.
bool ShopModule::AreAllCustomizationsUnlocked(int tabIndex) const {
  const ShopConfiguration* config = configuration.Get();
  if (!config || tabIndex < 0 || tabIndex >= static_cast<int>(config->Tabs().size())) return true;
  const ShopConfiguration::TabHolder& tab = config->Tabs()[static_cast<size_t>(tabIndex)];
  return std::all_of(tab.Items.begin(), tab.Items.end(), [this](const Engine::Ref<CustomizationItem>& ref) {
    return !ref || IsCustomizationUnlocked(ref.Get());
  });
}

// Updates the saved list and the lookup set together, so that the item is owned at once and still
// owned after a reload. It does not look for duplicates; callers test ownership first.
void ShopModule::AddUnlocked(const std::string& id) {
  saveData.UnlockedItems.push_back(id);
  unlockedItemsSet.insert(id);
}

void ShopModule::UnlockCustomizationItem(CustomizationItem* item, bool saveSettings) {
  // Leaving early for an owned item keeps its ID from being listed twice, and also means that free
  // items are not recorded through here.
  if (!item || IsCustomizationUnlocked(item)) return;
  AddUnlocked(item->ID());
  if (saveSettings) SaveSettings();
}

void ShopModule::UnlockAllCustomizationItems() {
  const ShopConfiguration* config = configuration.Get();
  if (!config) return;
  saveData.UnlockedItems.clear();
  for (const ShopConfiguration::TabHolder& tab : config->Tabs()) {
    for (const Engine::Ref<CustomizationItem>& ref : tab.Items) {
      if (const CustomizationItem* item = ref.Get()) saveData.UnlockedItems.push_back(item->ID());
    }
  }
  unlockedItemsSet.clear();
  unlockedItemsSet.insert(saveData.UnlockedItems.begin(), saveData.UnlockedItems.end());
  SaveSettings();
}

// worn items

void ShopModule::Wear(ItemList& list, CustomizationItem& item) {
  // Runs from the back so that erasing an entry does not shift those still to be visited.
  // Afterwards the new item is the only one of its category and stands last.
  for (size_t i = list.size(); i-- > 0;) {
    if (const CustomizationItem* other = list[i].Get(); other && other->Category() == item.Category()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  list.emplace_back(&item);
}

void ShopModule::EquipCustomizationItem(CustomizationItem* item, bool saveChanges) {
  if (!item) return;
  Wear(cachedPlayerCustomizations, *item);
  Wear(activePlayerCustomizations, *item);
  // Without saving, the look changes in both lists while the equipped IDs in the record stay as
  // they were, so a later save for another reason does not store it. The next saving call stores
  // the whole active list, including what was put on this way.
  if (!saveChanges) return;
  WriteEquippedItems();
  SaveSettings();
}

void ShopModule::WriteEquippedItems() {
  saveData.EquippedItems.clear();
  for (const Engine::Ref<CustomizationItem>& ref : activePlayerCustomizations) {
    if (const CustomizationItem* worn = ref.Get()) saveData.EquippedItems.push_back(worn->ID());
  }
}

CustomizationItem* ShopModule::GetActiveCustomization(const std::string& category) const {
  for (const Engine::Ref<CustomizationItem>& ref : activePlayerCustomizations) {
    if (CustomizationItem* item = ref.Get(); item && item->Category() == category) return item;
  }
  return nullptr;
}

// Collects from every tab of the category, since several tabs may share one, with each tab's
// default ahead of its items.
ShopModule::ItemList ShopModule::GetAllCustomizations(const std::string& category) const {
  ItemList items;
  const ShopConfiguration* config = configuration.Get();
  if (!config) return items;
  for (const ShopConfiguration::TabHolder& tab : config->Tabs()) {
    if (tab.Category != category) continue;
    if (tab.DefaultItem) items.push_back(tab.DefaultItem);
    for (const Engine::Ref<CustomizationItem>& ref : tab.Items) {
      if (ref) items.push_back(ref);
    }
  }
  return items;
}

// Searches only the items on sale, so a default item is found only when its tab lists it too. The
// first match in tab order wins.
CustomizationItem* ShopModule::GetCustomizationByID(const std::string& id) const {
  const ShopConfiguration* config = configuration.Get();
  if (!config) return nullptr;
  for (const ShopConfiguration::TabHolder& tab : config->Tabs()) {
    for (const Engine::Ref<CustomizationItem>& ref : tab.Items) {
      if (CustomizationItem* item = ref.Get(); item && item->ID() == id) return item;
    }
  }
  return nullptr;
}

void ShopModule::RefreshCustomization() {
  if (!OnCustomizationChanged.Empty()) OnCustomizationChanged.Invoke(activePlayerCustomizations);
}

// tabs and random unlocks

const ShopConfiguration::TabHolder* ShopModule::GetActiveTab() const {
  // The returned tab lies inside the configuration's own list, so the pointer is for immediate use
  // and not for keeping across a change of configuration.
  const ShopConfiguration* config = configuration.Get();
  if (!config || selectedTab < 0 || selectedTab >= static_cast<int>(config->Tabs().size())) return nullptr;
  return &config->Tabs()[static_cast<size_t>(selectedTab)];
}

void ShopModule::SetActiveTab(int tabIndex) {
  const ShopConfiguration* config = configuration.Get();
  if (!config || config->Tabs().empty()) return;
  const int count = static_cast<int>(config->Tabs().size());
  // Wraps round at both ends, so callers can pass the current index plus or minus one. The extra +
  // count is needed because % keeps the sign: with 3 tabs, -1 gives -1, then 2, and 3 gives 0.
  OnTabClicked(((tabIndex % count) + count) % count);
}

bool ShopModule::IsSelectedTabUsingRandomUnlock() const {
  const ShopConfiguration::TabHolder* tab = GetActiveTab();
  return tab != nullptr && tab->RandomUnlockPrice > 0;
}

// Draws a locked item of the active tab with a chance inverse to its price. Items at 100 and 300
// weigh 0.01 and about 0.0033, so the cheaper one comes up three times in four. Returns null when
// the tab has nothing locked.
CustomizationItem* ShopModule::GetRandomUnlockItem() const {
  const ShopConfiguration::TabHolder* tab = GetActiveTab();
  if (!tab) return nullptr;
  // Locked items all cost at least 1 (a price of 0 or less counts as owned), so every weight is finite.
  const auto weightOf = [](const CustomizationItem& item) { return 1.0f / static_cast<float>(item.Price()); };
  float totalWeight = 0;
  CustomizationItem* last = nullptr;
  for (const Engine::Ref<CustomizationItem>& ref : tab->Items) {
    CustomizationItem* item = ref.Get();
    if (!item || IsCustomizationUnlocked(item)) continue;
    totalWeight += weightOf(*item);
    last = item;
  }
  if (!last) return nullptr;
  float r = Engine::Random::Range(0.0f, totalWeight);
  // Walks the same items under the same filter as the summing loop; the two must stay alike or the
  // weights would not add up to the total. With weights 0.01 and 0.0033, a draw of 0.012 passes
  // the first, leaves 0.002 and picks the second.
  for (const Engine::Ref<CustomizationItem>& ref : tab->Items) {
    CustomizationItem* item = ref.Get();
    if (!item || IsCustomizationUnlocked(item)) continue;
    const float weight = weightOf(*item);
    if (r <= weight) return item;
    r -= weight;
  }
  return last;  // rounding left a sliver past the last weight
}

// Raises the base price once for each owned item with a price of at least 1; free items do not
// make it dearer. A base of 100 with multiplier 1.5 and two such items gives 100, 150, 225.
int64_t ShopModule::CalculateRandomUnlockPrice() const {
  const ShopConfiguration::TabHolder* tab = GetActiveTab();
  if (!tab) return 0;
  double price = static_cast<double>(tab->RandomUnlockPrice);
  for (const Engine::Ref<CustomizationItem>& ref : tab->Items) {
    const CustomizationItem* item = ref.Get();
    if (item && item->Price() >= 1 && IsCustomizationUnlocked(item))
      price *= tab->RandomUnlockPriceMultiplier;
  }
  return TruncateToInt64(price);
}

// free unlocks and ranks

CustomizationItem* ShopModule::ChooseNextFreeItem() const {
  // Reads the configuration without a null test: the caller must have made sure that one is
  // installed.
  const std::vector<ShopConfiguration::TabHolder>& tabs = configuration->Tabs();
  const int count = static_cast<int>(tabs.size());
  if (count == 0) return nullptr;
  // Only the starting tab is random; the others follow in order and wrap round, so a tab with
  // nothing locked is skipped and null means that no tab has a locked item.
  const int start = Engine::Random::Range(0, count);
  for (int k = 0; k < count; ++k) {
    // The tab's cheapest locked item; among equal prices a later one wins a coin toss.
    CustomizationItem* cheapest = nullptr;
    for (const Engine::Ref<CustomizationItem>& ref : tabs[static_cast<size_t>((start + k) % count)].Items) {
      CustomizationItem* item = ref.Get();
      if (!item || IsCustomizationUnlocked(item)) continue;
      if (!cheapest || item->Price() < cheapest->Price()) {
        // The toss is repeated for each equal price, which favours later items: of three at the
        // same price, the last wins half the time and the other two a quarter each.
        cheapest = item;
      } else if (item->Price() == cheapest->Price() && Engine::Random::Value() < 0.5f) {
        cheapest = item;
      }
    }
    if (cheapest) return cheapest;
  }
  return nullptr;
}

// Finds the item the free-unlock progress is working towards and, with shouldProgress, takes one
// step. The target's ID is kept in the record, so the same item is offered on each call until it
// is owned. A returned item is therefore not necessarily unlocked: the caller compares the
// progress values or asks for ownership.
CustomizationItem* ShopModule::GetNextFreeCustomizationItem(bool shouldProgress, int& unlockProgressCurrent,
                                                            int& unlockProgressTotal) {
  const ShopConfiguration* config = configuration.Get();
  if (!config) return nullptr;
  // The caller sees the progress as it stood before this call's step.
  if (unlockProgressTotal <= 0) {
    // Runs only when the caller passes a total of 0 or less; a positive total means that both
    // values were supplied and are used as they are.
    config->GetFreeUnlockProgress(saveData.NextFreeUnlockProgress, unlockProgressCurrent,
                                  unlockProgressTotal);
  }

  CustomizationItem* item = nullptr;
  if (saveData.NextFreeUnlock && !saveData.NextFreeUnlock->empty()) {
    item = GetCustomizationByID(*saveData.NextFreeUnlock);
    // The target may have been obtained another way in the meantime, for instance bought, and then
    // a new one is chosen. An ID no longer in the configuration gives null and ends the same way.
    if (IsCustomizationUnlocked(item)) item = nullptr;
  }
  bool targetChanged = false;
  if (!item) {
    item = ChooseNextFreeItem();
    if (item) {
      saveData.NextFreeUnlock = item->ID();
      targetChanged = true;
    }
  }
  if (!item) return nullptr;  // everything is owned: no progress

  if (shouldProgress) {
    // Raised before the unlock below, so that the save made there already contains this step. At
    // the 32-bit maximum the counter stays put instead of overflowing.
    if (saveData.NextFreeUnlockProgress < std::numeric_limits<int32_t>::max())
      ++saveData.NextFreeUnlockProgress;
    // Tests whether this step completes the interval: at 3 of 4, 3 + 1 reaches 4 and the item is
    // unlocked. The stored total is then 4, which the next call reads as 0 of 8 with intervals 4,
    // 8, 12. The wider type keeps the + 1 from overflowing.
    if (static_cast<int64_t>(unlockProgressCurrent) + 1 >= unlockProgressTotal) {
      UnlockCustomizationItem(item, AutoSaveFreeUnlockProgress());
      SendContentUnlocked(*item);
      return item;
    }
    if (AutoSaveFreeUnlockProgress()) SaveSettings();
    return item;
  }
  // Without a step only a newly chosen target is worth a write, so repeated queries do not touch
  // the file.
  if (targetChanged && AutoSaveFreeUnlockProgress()) SaveSettings();
  return item;
}

void ShopModule::SendContentUnlocked(const CustomizationItem& item) const {
  AnalyticsModule* analytics = KelTemplate::Analytics();
  if (!analytics) return;
  const GalleryModule* gallery = KelTemplate::Gallery();
  const int level = gallery ? gallery->ActiveLevelIndex() : 0;
  // Names the item by category and asset name, such as "Hats_Crown". Without a gallery the level
  // is sent as 0.
  analytics->ContentUnlockedEvent(item.Category() + "_" + item.AssetName(), -1, level, {});
}

// Spends the purchase count rank by rank. If the first two ranks need 3 and 5, 4 purchases give
// rank 1 with progress 1. Once every threshold is passed, rankIndex equals the number of ranks, so
// callers must check it before indexing the list.
void ShopModule::GetRankProgress(int& rankIndex, int& rankProgress) const {
  rankIndex = 0;
  rankProgress = purchasedItemCount;
  const ShopConfiguration* config = configuration.Get();
  if (!config) return;
  const std::vector<ShopConfiguration::RankData>& ranks = config->Ranks();
  while (rankIndex < static_cast<int>(ranks.size()) &&
         rankProgress >= ranks[static_cast<size_t>(rankIndex)].ProgressToNext) {
    rankProgress -= ranks[static_cast<size_t>(rankIndex)].ProgressToNext;
    ++rankIndex;
  }
}

// Registers the customization, configuration, tab and cell types along with the module, so this
// one call covers them all. The field names are the keys by which data refers to the members, so
// renaming one breaks existing data.
void ShopModule::RegisterType() {
  CustomizationObjectHolder::RegisterType();
  CustomizationSceneObject::RegisterType();
  CustomizationMaterial::RegisterType();
  CustomizationTexture::RegisterType();
  ShopConfiguration::RegisterType();
  ShopTab::RegisterType();
  ShopItem::RegisterType();
  Engine::TypeRegistry::Instance()
      .Component<ShopModule>("ShopModule")
      .Field("shopTabTemplate", &ShopModule::shopTabTemplate)
      .Field("shopItemTemplate", &ShopModule::shopItemTemplate)
      .Field("background", &ShopModule::background)
      .Field("itemsScrollView", &ShopModule::itemsScrollView)
      .Field("tabsHolder", &ShopModule::tabsHolder)
      .Field("itemsHolder", &ShopModule::itemsHolder)
      .Field("closeButton", &ShopModule::closeButton)
      .Field("buyButton", &ShopModule::buyButton)
      .Field("watchVideoAdButton", &ShopModule::watchVideoAdButton)
      .Field("watchVideoAdForCoinsButton", &ShopModule::watchVideoAdForCoinsButton)
      .Field("watchVideoAdForCoinsButtonText", &ShopModule::watchVideoAdForCoinsButtonText)
      .Field("coinsText", &ShopModule::coinsText)
      .Field("buyButtonLabelText", &ShopModule::buyButtonLabelText)
      .Field("buyButtonPriceText", &ShopModule::buyButtonPriceText)
      .Field("selectedItemHighlight", &ShopModule::selectedItemHighlight)
      .Field("tabActiveSprite", &ShopModule::tabActiveSprite)
      .Field("tabInactiveSprite", &ShopModule::tabInactiveSprite)
      .Field("lockedItemColor", &ShopModule::lockedItemColor)
      .Field("randomUnlockSwapCurve", &ShopModule::randomUnlockSwapCurve)
      .Field("rankProgressRoot", &ShopModule::rankProgressRoot)
      .Field("rankIcon", &ShopModule::rankIcon)
      .Field("rankText", &ShopModule::rankText)
      .Field("nextRankProgress", &ShopModule::nextRankProgress)
      .Field("rankUpAnim", &ShopModule::rankUpAnim)
      .Field("shopFadeGroup", &ShopModule::shopFadeGroup);
}

}  // namespace KelTemplateNamespace
