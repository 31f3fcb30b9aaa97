#pragma once
// The shop: the coin balance, owned and worn customization items, progress towards the next free
// item, the shop rank, and the save file "configuration.dat" that keeps them. The module owns the
// shop screen (ShopScreen) and calls it where the screen takes part.
//
// An item is owned when its price is 0 or less or its ID is in the owned set. Once a
// configuration is installed every tab's default item is owned and the active list holds one
// item per tab category, in tab order.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ITemplateModule.h"
#include "platform/object/Component.h"
#include "platform/object/Event.h"
#include "platform/object/Ref.h"
#include "progression/CustomizationItem.h"
#include "progression/ShopConfiguration.h"
#include "progression/ShopSaveData.h"
#include "progression/ShopScreen.h"
#include "ui/MenuScreens.h"

namespace KelTemplateNamespace {

class ShopModule : public Engine::Component, public ITemplateModule, public IShopMenu {
 public:
  static constexpr const char* SAVE_FILE_NAME = ShopSaveData::FILE_NAME;

  using SaveData = ShopSaveData;  // the persistent record, kept whole in "configuration.dat"
  using ItemList = std::vector<Engine::Ref<CustomizationItem>>;

  // configuration
  // Installs a configuration: categories, worn items from the record, default items owned,
  // purchase counts. Writes nothing; installing the one in force again does nothing.
  void SetConfiguration(ShopConfiguration* configuration);
  void LoadConfiguration(const std::string& resourceName) override;
  ShopConfiguration* Configuration() const { return configuration.Get(); }
  std::string ShopScene() const override;  // the configuration's validated shop scene; "" without one
  bool AutoSaveFreeUnlockProgress() const override;  // false without a configuration

  // coins
  int64_t Coins() const override { return saveData.Coins; }
  // Adds `amount` (may be negative); the balance stays within 0 and the largest 64-bit value.
  // 0 does nothing at all; otherwise the record is written when saveChanges is set.
  void IncrementCoins(int64_t amount, bool saveChanges) override;

  // ownership
  bool IsCustomizationUnlocked(const CustomizationItem* item) const;  // false for null
  bool IsCustomizationUnlocked(const std::string& id) const;
  // True when every item of the tab's Items is owned; also for a tab without items or no such tab.
  bool AreAllCustomizationsUnlocked(int tabIndex) const;
  void UnlockCustomizationItem(CustomizationItem* item, bool saveSettings);  // owned items are left alone
  // The record then owns exactly every tab's Items (default items are dropped from it); writes it.
  void UnlockAllCustomizationItems();

  // worn items
  // Wears the item in its category, owned or not; writes the worn list when saveChanges is set.
  void EquipCustomizationItem(CustomizationItem* item, bool saveChanges);
  const ItemList& GetActiveCustomizations() const { return activePlayerCustomizations; }
  CustomizationItem* GetActiveCustomization(const std::string& category) const;
  // Every tab of that category: its default item, then its items.
  ItemList GetAllCustomizations(const std::string& category) const;
  // Among all tabs' Items (default items are not searched); null when absent.
  CustomizationItem* GetCustomizationByID(const std::string& id) const;
  void RefreshCustomization();  // raises OnCustomizationChanged with the active list

  // tabs and random unlocks (on the selected tab)
  const ShopConfiguration::TabHolder* GetActiveTab() const;  // null without a configuration or tabs
  void SetActiveTab(int tabIndex);                           // index taken modulo the tab count
  bool IsSelectedTabUsingRandomUnlock() const;
  // A locked item of the selected tab drawn with weight 1 / price; null when all are owned.
  CustomizationItem* GetRandomUnlockItem() const;
  // The tab's base price times its multiplier once per owned priced item, truncated.
  int64_t CalculateRandomUnlockPrice() const;

  // free unlocks and ranks
  // The next free item, and with shouldProgress one step towards it; reaching the interval's end
  // unlocks it. When unlockProgressTotal <= 0 both numbers are filled with the progress before the
  // step. Null when every item is owned (then nothing changes) or there is no configuration.
  CustomizationItem* GetNextFreeCustomizationItem(bool shouldProgress, int& unlockProgressCurrent,
                                                  int& unlockProgressTotal);
  // The rank reached by the purchases and the purchases counted into the next one; rankIndex may
  // be the rank count (past the last rank).
  void GetRankProgress(int& rankIndex, int& rankProgress) const;

  // save file
  static std::string SavePath();
  void SaveSettings();                               // writes the record
  void LoadSettings();                               // reads the record; its owned IDs join the owned set
  void ResetSettings();                              // deletes the file, then LoadSettings
  const SaveData& Data() const { return saveData; }  // the record in memory, read-only

  // shop screen (opened and closed by the interface module)
  void OnShopOpening() override;
  void OnShopClosing() override;  // takes back previews of items not owned, saves the worn items, writes

  // the next-unlock panel of the interface
  Engine::Asset* NextFreeItem(bool shouldProgress, int& unlockProgressCurrent,
                              int& unlockProgressTotal) override {
    return GetNextFreeCustomizationItem(shouldProgress, unlockProgressCurrent, unlockProgressTotal);
  }
  Engine::Sprite* ItemIcon(const Engine::Asset& item) const override;
  void EquipItem(Engine::Asset& item, bool saveChanges) override;

  // Raised when the shop screen switches tabs.
  Engine::Event<const ShopConfiguration::TabHolder&> OnActiveTabChanged;
  // Raised with the active list when the screen previews an item, when closing takes previews
  // back, and by RefreshCustomization. Customizable objects apply the items they are given.
  Engine::Event<const ItemList&> OnCustomizationChanged;
  // Asked first when the shop screen is closed; true: the handler has taken care of it.
  std::function<bool()> CloseShopHandler;

  static void RegisterType();

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool IsOwnedID(const std::string& id) const { return unlockedItemsSet.contains(id); }
  void AddUnlocked(const std::string& id);
  void OnTabClicked(int index);
  CustomizationItem* ChooseNextFreeItem() const;
  void SendContentUnlocked(const CustomizationItem& item) const;

  Engine::Ref<ShopConfiguration> configuration;
  SaveData saveData;
  std::unordered_set<std::string> unlockedItemsSet;
  int purchasedItemCount = 0;         // owned items among all tabs' Items
  int totalPurchasableItemCount = 0;  // items in all tabs' Items
  ItemList activePlayerCustomizations;
  ItemList cachedPlayerCustomizations;  // worn items as they stood when the screen opened
  int selectedTab = 0;
  bool rewardedAdsEnabled = false;
  ShopScreen _screen;  // the tab buttons, item cells and buy button
};

}  // namespace KelTemplateNamespace
