#pragma once
// The shop: the coin balance, owned and worn customization items, progress towards the next free
// item, the shop rank, and the save file "configuration.dat" that keeps them. The module owns the
// shop screen (ShopScreen) and calls it where the screen takes part.
//
// An item is owned when its price is 0 or less or its ID is in the owned set. Once a
// configuration is installed every tab's default item is owned and the active list holds one
// item per tab category, in tab order.
//
// One class, two files: ShopModule.cpp (the rules and the save file) and ShopScreen.cpp (the shop
// screen: tab buttons, item cells, buying, adverts, the rank display and their timed sequences).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ITemplateModule.h"
#include "platform/loop/Routine.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/object/Component.h"
#include "platform/object/Event.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StateAnimator.h"
#include "platform/ui/TextLabel.h"
#include "progression/CustomizationItem.h"
#include "progression/ShopConfiguration.h"
#include "progression/ShopItem.h"
#include "progression/ShopSaveData.h"
#include "progression/ShopTab.h"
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

  // shop screen (ShopScreen.cpp); opened and closed by the interface module
  void OnShopOpening() override;  // fills the screen; the first opening also sizes it
  void OnShopClosing() override;  // takes back previews of items not owned, saves the worn items, writes
  void ReturnToMainMenu();        // leaves the shop through the interface module
  void OnTabClicked(int index);   // shows a tab; ignored while a random unlock runs
  // Selects and previews a cell; null deselects. Ignored while a random unlock runs.
  void OnShopItemClicked(ShopItem* item);
  // Buys the selected item, or a random unlock in a random-unlock tab; false when refused.
  bool BuyItem(bool viaVideoAd);
  void RefreshBuyButtons();  // a random-unlock tab: the buy and advert buttons and the price
  // Puts a price on the buy button, which is interactable (and opaque) only when it can be paid.
  void SetBuyButtonPrice(int64_t price);
  void UpdateRank(bool updateRankProgressbar);  // the current rank's icon and name, and the bar
  Engine::Color LockedItemColor() const { return lockedItemColor; }
  // what the screen shows
  ShopItem* SelectedItem() const { return selectedItem.Get(); }
  const std::vector<Engine::Ref<ShopItem>>& ShopItems() const { return shopItems; }  // the cell pool
  int ShopItemCount() const { return shopItemCount; }                                // cells in use
  bool IsRandomUnlockRunning() const { return randomUnlockRunning; }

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
  // rules (ShopModule.cpp)
  bool IsOwnedID(const std::string& id) const { return unlockedItemsSet.contains(id); }
  void AddUnlocked(const std::string& id);
  static void Wear(ItemList& list, CustomizationItem& item);  // replaces the entries of the item's category
  void SetCoins(int64_t coins);  // every change of the balance goes through here, for the trace
  void WriteEquippedItems();     // the worn list of the record from the active list
  CustomizationItem* ChooseNextFreeItem() const;
  void SendContentUnlocked(const CustomizationItem& item) const;

  // screen (ShopScreen.cpp)
  void WireButtons();
  void BuildTabButton(int index, const ShopConfiguration::TabHolder& tab);
  void DestroyTabButtons();
  void ShowCoins();                    // the balance on the screen's label
  void ShowSelection(ShopItem& cell);  // the highlight over the cell, drawn on top
  void ScrollToHighlight();            // when the highlight lies outside the scroll view
  void OnBuyButtonClicked();
  void OnWatchVideoAdClicked();
  void OnWatchVideoAdForCoinsClicked();
  void OnCloseButtonClicked();
  bool IsRewardedAdAvailable() const;
  void SendTransaction(int64_t amount, const std::string& eventName,
                       const std::optional<std::string>& itemId) const;
  Engine::Routine CheckForRewardedAdAvailabilitySequence();
  Engine::Routine UnlockRandomItemSequence(CustomizationItem* unlockedItem);
  Engine::Routine RankUpSequence(int progressCurrent, int progressTotal);

  // rules
  Engine::Ref<ShopConfiguration> configuration;
  SaveData saveData;
  std::unordered_set<std::string> unlockedItemsSet;
  int purchasedItemCount = 0;         // owned items among all tabs' Items
  int totalPurchasableItemCount = 0;  // items in all tabs' Items
  ItemList activePlayerCustomizations;
  ItemList cachedPlayerCustomizations;  // worn items as they stood when the screen opened
  int selectedTab = 0;
  bool rewardedAdsEnabled = false;
  std::vector<Engine::Ref<ShopTab>> shopTabs;  // one tab button per configured tab
  float itemAspectRatio = 1;                   // height / width of the item cells

  // screen (editor-set)
  Engine::Ref<ShopTab> shopTabTemplate;        // copied once per tab
  Engine::Ref<ShopItem> shopItemTemplate;      // copied for the item cells
  Engine::Ref<Engine::ScreenRect> background;  // the selected tab sits just in front of it, the others behind
  Engine::Ref<Engine::ScrollView> itemsScrollView;
  Engine::Ref<Engine::ScreenRect> tabsHolder;
  Engine::Ref<Engine::GridLayout> itemsHolder;  // parent of the cells
  Engine::Ref<Engine::Button> closeButton;      // optional
  Engine::Ref<Engine::Button> buyButton;
  Engine::Ref<Engine::Button> watchVideoAdButton;  // the selected item or a random unlock for an advert
  Engine::Ref<Engine::Button> watchVideoAdForCoinsButton;  // coins for an advert
  Engine::Ref<Engine::TextLabel> watchVideoAdForCoinsButtonText;
  Engine::Ref<Engine::TextLabel> coinsText;
  Engine::Ref<Engine::TextLabel> buyButtonLabelText;
  Engine::Ref<Engine::TextLabel> buyButtonPriceText;
  Engine::Ref<Engine::ScreenRect> selectedItemHighlight;
  Engine::Ref<Engine::Sprite> tabActiveSprite;
  Engine::Ref<Engine::Sprite> tabInactiveSprite;
  Engine::Color lockedItemColor = Engine::Color::White();  // tint of locked items' icons
  Engine::Curve randomUnlockSwapCurve;                     // pacing of the random-unlock hops, on 0..1
  Engine::Ref<Engine::SceneObject> rankProgressRoot;
  Engine::Ref<Engine::Image> rankIcon;
  Engine::Ref<Engine::TextLabel> rankText;
  Engine::Ref<Engine::Image> nextRankProgress;  // filled image
  Engine::Ref<Engine::StateAnimator> rankUpAnim;
  Engine::Ref<Engine::FadeGroup> shopFadeGroup;  // covers the screen; blocks input during a rank-up

  // screen (run-time)
  Engine::Ref<Engine::FadeGroup> buyButtonFadeGroup;  // added to the buy button at creation
  bool initialized = false;                           // the first opening has set the screen up
  bool useNormalVideoAdButton = false;                // the advert buttons were on in the editor
  bool useVideoAdForCoinsButton = false;
  int videoAdReward = 0;                         // coins per coins advert
  std::vector<Engine::Ref<ShopItem>> shopItems;  // the cell pool; never shrinks
  int shopItemCount = 0;                         // cells in use
  Engine::Ref<ShopItem> selectedItem;
  Engine::RoutineHandle videoAdCheckAvailabilitySequence;
  Engine::RoutineHandle randomUnlockSequence;
  bool randomUnlockRunning = false;  // tabs, cells and the buy button wait for it
};

}  // namespace KelTemplateNamespace
