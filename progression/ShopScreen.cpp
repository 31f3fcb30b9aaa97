// The shop screen's part of ShopModule: one tab button per configured tab, a grid of item cells for
// the selected tab (its default item first), the buy and advert buttons, the rank display, and the
// timed sequences of a random unlock, a rank-up and the advert checks.

#include <algorithm>
#include <string>
#include <vector>

#include "core/ExtensionFunctions.h"
#include "core/KelTemplate.h"
#include "core/PooledWaits.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "progression/GalleryModule.h"
#include "progression/ShopModule.h"
#include "services/AdsConfiguration.h"  // AdsModule.h holds a Ref to it
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"
#include "services/AudioModule.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

namespace {

using Click = AudioModule::ButtonState;

constexpr float MENU_TOGGLE_DURATION = UIModule::UI_ELEMENTS_DEFAULT_TOGGLE_DURATION;
constexpr float SCENE_FADE_DURATION = UIModule::DEFAULT_FADE_DURATION;
constexpr float MAIN_MENU_SHOW_DELAY = 0.25f;    // the shop has faded out by then
constexpr float UNAFFORDABLE_BUY_ALPHA = 0.75f;  // the buy button's opacity when the price is too high
constexpr float ADVERT_CHECK_INTERVAL = 0.5f;    // seconds of game time
constexpr int MIN_RANDOM_UNLOCK_HOPS = 15;       // whole rounds over the candidates until at least this many
constexpr float FASTEST_HOP = 0.1f;              // seconds per hop at curve value 0 ...
constexpr float SLOWEST_HOP = 0.5f;              // ... and at 1
constexpr float RANK_FILL_SPEED = 1.5313935f;    // purchases per second: one purchase fills in 0.653 s
constexpr float RANK_UP_CAPTION_SECONDS = 1;     // real time
constexpr const char* RANK_UP_STATE = "ShopRankUpText";
constexpr std::size_t SHOP_ITEMS_CAPACITY = 32;

// Without an audio module the click is silent, so callers need no check of their own.
void PlayClick(Click click) {
  if (AudioModule* audio = KelTemplate::Audio()) audio->PlayButtonClickAudio(click);
}

void PlayHaptic(Engine::HapticKind kind) {
  Engine::Haptics::Current().Play(kind);
}

void PlayCelebration() {
  if (UIModule* ui = KelTemplate::UI()) ui->PlayCelebrationParticles();
}

// Both overloads pass over a part that is not set, which lets the screen code switch optional
// parts without testing each one first.
template <class T>
void SetActive(const Engine::Ref<T>& part, bool active) {
  if (T* t = part.Get()) t->GetSceneObject().SetActive(active);
}
void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
  if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

void Refuse(const Engine::Ref<Engine::Button>& button) {
  if (Engine::Button* b = button.Get()) ExtensionFunctions::ButtonNotFunctionalFeedback(*b);
}

int ActiveLevel() {
  const GalleryModule* gallery = KelTemplate::Gallery();
  return gallery ? gallery->ActiveLevelIndex() : 0;
}

}  // namespace

// creation and configuration

void ShopModule::WireButtons() {
  // Reserving only saves reallocations; OnTabClicked may grow the pool past this capacity.
  shopItems.reserve(SHOP_ITEMS_CAPACITY);
  if (Engine::Button* buy = buyButton.Get()) {
    buyButtonFadeGroup = buy->GetSceneObject().AddComponent<Engine::FadeGroup>();
    buy->OnClick.Add(this, &ShopModule::OnBuyButtonClicked);
  }
  if (Engine::Button* advert = watchVideoAdButton.Get()) {
    advert->OnClick.Add(this, &ShopModule::OnWatchVideoAdClicked);
    // The button's state in the editor decides whether this advert is offered at all. It has to be
    // read here, before the screen code starts switching the button on and off, because afterwards
    // the active flag no longer tells what the editor had set.
    useNormalVideoAdButton = advert->GetSceneObject().ActiveSelf();
  }
  if (Engine::Button* advert = watchVideoAdForCoinsButton.Get()) {
    advert->OnClick.Add(this, &ShopModule::OnWatchVideoAdForCoinsClicked);
    useVideoAdForCoinsButton = advert->GetSceneObject().ActiveSelf();
  }
  if (Engine::Button* close = closeButton.Get()) close->OnClick.Add(this, &ShopModule::OnCloseButtonClicked);
}

// Fills one slot of shopTabs, which must already have its final size: the slot is written by
// index, and the size is the divisor for the button's width. When the template or the holder is
// not set, the slot stays empty, and code that walks the tabs skips it.
void ShopModule::BuildTabButton(int index, const ShopConfiguration::TabHolder& tab) {
  const ShopTab* source = shopTabTemplate.Get();
  Engine::ScreenRect* holder = tabsHolder.Get();
  if (!source || !holder) return;  // reported at the first opening
  ShopTab* tabButton = Engine::Instantiate(*source, &holder->GetNode(), false);
  if (!tabButton) return;
  shopTabs[static_cast<std::size_t>(index)] = tabButton;
  if (Engine::Image* icon = tabButton->Icon()) icon->Sprite = tab.Icon.Get();
  if (Engine::Button* button = tabButton->Button()) {
    // The lambda keeps the index, not the tab, so a click always means this position in the
    // configuration's tab list. OnTabClicked checks the range again.
    button->OnClick.Add([this, index] {
      OnTabClicked(index);
      PlayClick(Click::Neutral);
    });
  }
  // The tabs share the holder's width equally, left to right in tab order.
  tabButton->GetNode().SetAsFirstSibling();
  if (auto* rect = tabButton->GetComponent<Engine::ScreenRect>()) {
    const auto count = static_cast<float>(shopTabs.size());
    // With four tabs, index 1 spans 1/4 to 2/4 of the holder, that is 0.25 to 0.5; the last one
    // ends exactly at 1.
    rect->AnchorMin.x = static_cast<float>(index) / count;
    rect->AnchorMax.x = static_cast<float>(index + 1) / count;
  }
}

// Clears the slots but keeps their number, so shopTabs still has its old size afterwards and
// whoever builds new buttons has to resize it.
void ShopModule::DestroyTabButtons() {
  for (Engine::Ref<ShopTab>& tab : shopTabs) {
    if (ShopTab* button = tab.Get()) Engine::Object::Destroy(&button->GetSceneObject());
    tab = {};
  }
}

// opening and closing

void ShopModule::OnShopOpening() {
  const ShopConfiguration* config = configuration.Get();
  if (!config) {
    Engine::Log::Error("Call SetConfiguration before displaying the Shop!");
    ReturnToMainMenu();
    return;
  }
  ShowCoins();
  // The snapshot has to be taken before OnTabClicked below lets the player preview anything:
  // OnShopClosing restores from it each category that still shows an item the player does not own.
  cachedPlayerCustomizations = activePlayerCustomizations;

  if (!initialized) {
    initialized = true;
    std::string missing;
    const auto require = [&missing](const char* name, bool set) {
      if (!set) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    require("shopTabTemplate", static_cast<bool>(shopTabTemplate));
    require("shopItemTemplate", static_cast<bool>(shopItemTemplate));
    require("tabsHolder", static_cast<bool>(tabsHolder));
    require("itemsHolder", static_cast<bool>(itemsHolder));
    require("buyButton", static_cast<bool>(buyButton));
    if (!missing.empty()) Engine::Log::Warning("ShopModule: the shop screen has no " + missing);

    const float width = config->ShopItemWidth();
    // The ratio is height over width, so a width of 200 with a ratio of 1.2 gives cells of 200 by
    // 240. The highlight gets the same size and therefore covers a cell exactly.
    const Engine::Vector2 cellSize{width, width * itemAspectRatio};
    if (Engine::GridLayout* grid = itemsHolder.Get()) grid->CellSize = cellSize;
    if (Engine::ScreenRect* highlight = selectedItemHighlight.Get()) {
      // Centred on the selected cell, whatever the editor set (see ShowSelection).
      highlight->AnchorMin = highlight->AnchorMax = highlight->Pivot = {0.5f, 0.5f};
      highlight->SizeDelta = cellSize;
    }
    // The configured amount stands when there is no analytics module. Label and payout both use
    // videoAdReward, so the player is paid what the button promises.
    videoAdReward = config->VideoAdForCoinsDefaultAmount();
    if (const AnalyticsModule* analytics = KelTemplate::Analytics()) {
      videoAdReward = analytics->GetRemoteIntValue(config->VideoAdForCoinsRemoteKey(), videoAdReward);
    }
    if (Engine::TextLabel* label = watchVideoAdForCoinsButtonText.Get())
      label->SetInteger("+", videoAdReward, "");
    const bool hasRanks = !config->Ranks().empty();
    SetActive(rankProgressRoot, hasRanks);
    // The bar is set directly at this point; after a purchase RankUpSequence animates it instead.
    if (hasRanks) UpdateRank(true);
  } else {
    // The first opening keeps the editor's state; later ones follow the advert switch.
    SetActive(watchVideoAdForCoinsButton, rewardedAdsEnabled && useVideoAdForCoinsButton);
  }

  if (rewardedAdsEnabled) {
    // A check left over from an earlier opening is stopped first, since the sequence loops without
    // end and two of them would run side by side.
    if (videoAdCheckAvailabilitySequence) StopRoutine(videoAdCheckAvailabilitySequence);
    videoAdCheckAvailabilitySequence = StartRoutine(CheckForRewardedAdAvailabilitySequence());
  }
  // The index equals selectedTab, so OnActiveTabChanged is not raised, but the cells, the
  // selection and the buttons are all rebuilt against the current balance and ownership.
  OnTabClicked(selectedTab);  // the screen opens on the tab shown last
}

void ShopModule::OnShopClosing() {
  // Stopping a random unlock halfway loses nothing that was paid for: BuyItem has already taken
  // the price, unlocked the item and written the record. Only the hops and the automatic wearing
  // of the item are cut short.
  if (randomUnlockSequence) StopRoutine(randomUnlockSequence);
  if (videoAdCheckAvailabilitySequence) StopRoutine(videoAdCheckAvailabilitySequence);
  randomUnlockSequence = {};
  videoAdCheckAvailabilitySequence = {};
  // The stopped sequence can no longer clear this flag itself. Left set, it would make the tab and
  // cell clicks of the next opening do nothing.
  randomUnlockRunning = false;

  // Previews of items the player does not own go back to what was worn when the screen opened.
  bool changed = false;
  // Walks backwards because an entry without a counterpart in the snapshot is erased, and erasing
  // shifts only entries that have been visited already.
  for (std::size_t i = activePlayerCustomizations.size(); i-- > 0;) {
    const CustomizationItem* item = activePlayerCustomizations[i].Get();
    if (!item || IsCustomizationUnlocked(item)) continue;
    const auto worn = std::find_if(cachedPlayerCustomizations.begin(), cachedPlayerCustomizations.end(),
                                   [item](const Engine::Ref<CustomizationItem>& ref) {
                                     return ref && ref->Category() == item->Category();
                                   });
    if (worn != cachedPlayerCustomizations.end()) {
      activePlayerCustomizations[i] = *worn;
    } else {
      activePlayerCustomizations.erase(activePlayerCustomizations.begin() + static_cast<std::ptrdiff_t>(i));
    }
    changed = true;
  }

  // Comes after the loop so that the record receives the restored list and no unpaid preview, and
  // before SaveSettings so that the file gets it too.
  WriteEquippedItems();
  if (changed && !OnCustomizationChanged.Empty()) OnCustomizationChanged.Invoke(activePlayerCustomizations);
  SaveSettings();
}

// The handler is asked first and ends the matter by returning true. Otherwise the way out depends
// on the active scene: the preceding scene when the shop has a scene of its own and an index of 0
// or more is known, else the main menu.
void ShopModule::ReturnToMainMenu() {
  if (CloseShopHandler && CloseShopHandler()) return;
  UIModule* ui = KelTemplate::UI();
  if (!ui) return;
  // A shop in a scene of its own goes back to the scene it was opened from; one that was never
  // entered through a scene change has none and returns to the main menu instead.
  const std::string shopScene = ShopScene();
  // Without a configuration there is no shop scene name to compare, so the preceding scene's index
  // alone decides. This is the path OnShopOpening takes when it refuses to open.
  const bool ownScene = !configuration || (!shopScene.empty() &&
                                           shopScene == Engine::SceneManager::Current().ActiveScene().Name());
  if (ownScene && ui->ShopPrecedingSceneIndex() >= 0) {
    ui->Hide(UIElementType::ShopMenu, SCENE_FADE_DURATION);
    ui->FadeToScene(ui->ShopPrecedingSceneIndex(), SCENE_FADE_DURATION);
  } else {
    ui->Hide(UIElementType::ShopMenu, MENU_TOGGLE_DURATION);
    ui->Show(UIElementType::MainMenu, MENU_TOGGLE_DURATION, MAIN_MENU_SHOW_DELAY);
  }
}

// tabs and cells

void ShopModule::OnTabClicked(int index) {
  // Changing tabs during a random unlock would refill the very cells the highlight is hopping
  // over, so the click is dropped.
  if (IsRandomUnlockRunning()) return;
  const ShopConfiguration* config = configuration.Get();
  if (!config || index < 0 || index >= static_cast<int>(config->Tabs().size())) return;
  const ShopConfiguration::TabHolder& tab = config->Tabs()[static_cast<std::size_t>(index)];
  const bool changed = index != selectedTab;
  selectedTab = index;
  if (changed && !OnActiveTabChanged.Empty()) OnActiveTabChanged.Invoke(tab);

  // The selected tab sits just in front of the panel, the others just behind it. The panel's place
  // moves as tabs pass it, so it is read for every tab.
  for (std::size_t i = 0; i < shopTabs.size(); ++i) {
    ShopTab* tabButton = shopTabs[i].Get();
    if (!tabButton) continue;
    const bool selected = static_cast<int>(i) == index;
    if (Engine::Image* image = tabButton->Background())
      image->Sprite = selected ? tabActiveSprite.Get() : tabInactiveSprite.Get();
    const int panel = background ? background->GetNode().SiblingIndex() : 0;
    tabButton->GetNode().SetSiblingIndex(selected ? panel + 1 : std::max(0, panel - 1));
  }

  // Deselects before the cells are refilled, because a pooled cell may hold another item in the
  // new tab. If no worn item is found below, the selection stays empty, and an ordinary tab shows
  // no buy button.
  OnShopItemClicked(nullptr);

  // The cell pool grows to the largest tab and never shrinks.
  shopItemCount = static_cast<int>(tab.Items.size()) + 1;
  while (static_cast<int>(shopItems.size()) < shopItemCount) {
    const ShopItem* source = shopItemTemplate.Get();
    Engine::GridLayout* grid = itemsHolder.Get();
    ShopItem* cell = source && grid ? Engine::Instantiate(*source, &grid->GetNode(), false) : nullptr;
    if (!cell) break;  // reported at the first opening
    if (auto* button = cell->GetComponent<Engine::Button>()) {
      // The handler is added once, when the cell joins the pool, and asks the cell for its item
      // only at the click. It therefore stays right when another tab refills the cell.
      button->OnClick.Add([this, ref = Engine::Ref<ShopItem>(cell)] {
        OnShopItemClicked(ref.Get());
        PlayClick(Click::Neutral);
      });
    }
    shopItems.emplace_back(cell);
  }
  // If a cell could not be created, the count drops to what the pool holds, which keeps the index
  // in the fill loop below within shopItems.
  shopItemCount = std::min(shopItemCount, static_cast<int>(shopItems.size()));
  for (std::size_t k = static_cast<std::size_t>(shopItemCount); k < shopItems.size(); ++k)
    SetActive(shopItems[k], false);

  const bool showPrices = !IsSelectedTabUsingRandomUnlock();
  ShopItem* worn = nullptr;
  for (int k = 0; k < shopItemCount; ++k) {
    ShopItem* cell = shopItems[static_cast<std::size_t>(k)].Get();
    if (!cell) continue;
    CustomizationItem* item =
        k == 0 ? tab.DefaultItem.Get() : tab.Items[static_cast<std::size_t>(k - 1)].Get();
    cell->GetSceneObject().SetActive(true);
    cell->Initialize(item, IsCustomizationUnlocked(item), showPrices);
    // Looks the item up in the active list, which includes previews, so an item tried on earlier
    // in this visit is selected again when the player comes back to its tab.
    if (item && std::find(activePlayerCustomizations.begin(), activePlayerCustomizations.end(), item) !=
                    activePlayerCustomizations.end()) {
      worn = cell;
    }
  }
  if (worn) {
    if (Engine::GridLayout* grid = itemsHolder.Get()) grid->Rebuild();  // the cell's place is final
    OnShopItemClicked(worn);
  }

  if (Engine::TextLabel* label = buyButtonLabelText.Get())
    label->SetText(showPrices ? "BUY" : "RANDOM UNLOCK");
  // Has an effect in random-unlock tabs only; in the others the buttons were already set through
  // OnShopItemClicked.
  RefreshBuyButtons();
  // 1 is the top of the list, so a newly shown tab starts at its first row.
  if (Engine::ScrollView* scroll = itemsScrollView.Get()) scroll->SetVerticalNormalizedPosition(1);
}

void ShopModule::OnShopItemClicked(ShopItem* cell) {
  if (IsRandomUnlockRunning()) return;
  // In a random-unlock tab the buy and advert buttons belong to the draw, not to the selected
  // cell. This method leaves them alone there, and RefreshBuyButtons looks after them.
  const bool randomUnlockTab = IsSelectedTabUsingRandomUnlock();
  if (!cell) {
    selectedItem = nullptr;
    if (!randomUnlockTab) {
      SetActive(buyButton, false);
      SetActive(watchVideoAdButton, false);
    }
    SetActive(selectedItemHighlight, false);
    return;
  }

  selectedItem = cell;
  CustomizationItem* item = cell->CustomizationItem();
  if (!randomUnlockTab) {
    const bool locked = !cell->IsUnlocked();
    SetActive(buyButton, locked);
    // Three conditions have to hold: the item is still locked, rewarded adverts are enabled, and
    // the editor had this button switched on.
    SetActive(watchVideoAdButton, locked && rewardedAdsEnabled && useNormalVideoAdButton);
    if (locked && item) SetBuyButtonPrice(item->Price());
  }
  ShowSelection(*cell);

  // The player sees the item on at once; closing the screen takes it back unless it was bought.
  if (!item) return;
  // Changes the active list in memory and not the record's worn list, so a save made during the
  // visit, such as the one in BuyItem, does not store a preview as worn.
  Wear(activePlayerCustomizations, *item);
  if (!OnCustomizationChanged.Empty()) OnCustomizationChanged.Invoke(activePlayerCustomizations);
}

void ShopModule::ShowSelection(ShopItem& cell) {
  Engine::ScreenRect* highlight = selectedItemHighlight.Get();
  if (!highlight) return;
  // The grid places every child it has, so the highlight goes onto the cell itself, centred and drawn
  // after the cell's own parts.
  Engine::Node& node = highlight->GetNode();
  if (node.Parent() != &cell.GetNode()) node.SetParent(&cell.GetNode(), false);
  highlight->AnchoredPosition = {};
  node.SetAsLastSibling();
  highlight->GetSceneObject().SetActive(true);
}

void ShopModule::ShowCoins() {
  if (Engine::TextLabel* label = coinsText.Get()) label->SetText(std::to_string(Coins()));
}

// buying

void ShopModule::SetBuyButtonPrice(int64_t price) {
  if (Engine::TextLabel* label = buyButtonPriceText.Get()) label->SetText(std::to_string(price));
  // A balance equal to the price is enough: 100 coins buy an item for 100 and leave 0.
  const bool affordable = Coins() >= price;
  if (Engine::Button* buy = buyButton.Get()) buy->Interactable = affordable;
  if (Engine::FadeGroup* group = buyButtonFadeGroup.Get())
    group->Alpha = affordable ? 1 : UNAFFORDABLE_BUY_ALPHA;
}

// Returns at once for an ordinary tab, where the selection controls the buttons. In a
// random-unlock tab it has to run after each change of balance or ownership, since both the price
// and whether anything is left to draw can change.
void ShopModule::RefreshBuyButtons() {
  if (!IsSelectedTabUsingRandomUnlock()) return;
  const bool allOwned = AreAllCustomizationsUnlocked(selectedTab);
  SetActive(buyButton, !allOwned);
  SetActive(watchVideoAdButton, !allOwned && rewardedAdsEnabled && useNormalVideoAdButton);
  if (!allOwned) SetBuyButtonPrice(CalculateRandomUnlockPrice());
}

// The result says whether the request was refused, not whether something was bought: true also
// comes back while a random unlock runs and when the item is already owned. False means no
// configuration, no selected item or too few coins.
bool ShopModule::BuyItem(bool viaVideoAd) {
  if (IsRandomUnlockRunning()) return true;
  const ShopConfiguration* config = configuration.Get();
  if (!config) return false;
  const bool randomUnlockTab = IsSelectedTabUsingRandomUnlock();
  ShopItem* cell = selectedItem.Get();
  CustomizationItem* item = nullptr;
  if (randomUnlockTab) {
    item = GetRandomUnlockItem();
    if (!item) return true;  // everything is owned already
  } else {
    item = cell ? cell->CustomizationItem() : nullptr;
    if (!item) return false;
    if (IsCustomizationUnlocked(item)) return true;
  }

  int64_t price = 0;
  // The price has to be worked out before the item is unlocked, because in a random-unlock tab it
  // depends on how many priced items are owned. An advert leaves it at 0, which the balance check
  // below lets through.
  if (!viaVideoAd) price = randomUnlockTab ? CalculateRandomUnlockPrice() : item->Price();
  if (Coins() < price) {
    Refuse(buyButton);
    PlayHaptic(Engine::HapticKind::Warning);
    return false;
  }
  SetCoins(Coins() - price);
  ShowCoins();
  UnlockCustomizationItem(item, true);  // writes the new balance too

  if (randomUnlockTab) {
    // A draw whose cell is the only candidate ends inside the call, before the handle is kept.
    randomUnlockRunning = true;
    const Engine::RoutineHandle handle = StartRoutine(UnlockRandomItemSequence(item));
    if (randomUnlockRunning) randomUnlockSequence = handle;
  } else {
    EquipCustomizationItem(item, false);
    // The cell must learn that it is unlocked before it is clicked again: OnShopItemClicked reads
    // that state and, finding it unlocked, hides the buy and advert buttons.
    cell->Initialize(item, true, true);
    OnShopItemClicked(cell);
    PlayHaptic(Engine::HapticKind::Success);
  }

  const std::vector<ShopConfiguration::RankData>& ranks = config->Ranks();
  // The limit keeps the purchase count from passing the number of items that can be bought.
  if (!ranks.empty() && purchasedItemCount < totalPurchasableItemCount) {
    int rank = 0, progress = 0;
    GetRankProgress(rank, progress);  // before this purchase counts
    ++purchasedItemCount;
    // GetRankProgress may return the number of ranks itself once the last one is passed; there is
    // no entry to read then, so no animation starts.
    if (rank < static_cast<int>(ranks.size()))
      StartRoutine(RankUpSequence(progress, ranks[static_cast<std::size_t>(rank)].ProgressToNext));
  }

  // Spending is reported as a negative amount next to the balance after the purchase: 500 coins
  // out of 800 give -500 and 300. An advert purchase reports 0 under its own event prefix.
  SendTransaction(-price, (viaVideoAd ? "rewarded_ad_" : "buy_") + item->Category(), item->AssetName());
  return true;
}

void ShopModule::SendTransaction(int64_t amount, const std::string& eventName,
                                 const std::optional<std::string>& itemId) const {
  if (AnalyticsModule* analytics = KelTemplate::Analytics())
    analytics->TransactionEvent("shop", "coin", ActiveLevel(), amount, Coins(), eventName, itemId);
}

// buttons

void ShopModule::OnBuyButtonClicked() {
  const bool randomUnlockTab = IsSelectedTabUsingRandomUnlock();
  if (!BuyItem(false)) {
    PlayClick(Click::Negative);
  } else if (!randomUnlockTab) {
    PlayClick(Click::Positive);  // a random unlock plays its own sounds
  }
  // Needed after a draw, as the next one may cost more, may no longer be affordable, or may have
  // nothing left to offer.
  RefreshBuyButtons();
}

bool ShopModule::IsRewardedAdAvailable() const {
  const AdsModule* ads = KelTemplate::Ads();
  return ads != nullptr && ads->IsRewardedAdAvailable();
}

void ShopModule::OnWatchVideoAdClicked() {
  if (!IsRewardedAdAvailable()) {
    Refuse(watchVideoAdButton);
    PlayClick(Click::Negative);
    return;
  }
  // Silent in a random-unlock tab, where the hops bring their own clicks.
  if (!IsSelectedTabUsingRandomUnlock()) PlayClick(Click::Neutral);
  // The module is used without a null check because IsRewardedAdAvailable returned true, which it
  // does only when the module exists. The item is chosen inside the callback, so it is the one
  // selected when the reward arrives.
  KelTemplate::Ads()->ShowRewardedAd(
      [this](const AdsModule::RewardedAdReward&) {
        BuyItem(true);
        RefreshBuyButtons();
      },
      "rewarded_shop_purchase");
}

void ShopModule::OnWatchVideoAdForCoinsClicked() {
  if (!IsRewardedAdAvailable()) {
    Refuse(watchVideoAdForCoinsButton);
    PlayClick(Click::Negative);
    return;
  }
  if (!IsSelectedTabUsingRandomUnlock()) PlayClick(Click::Neutral);
  // The shop pays its own reward, whatever the advert says it earned.
  KelTemplate::Ads()->ShowRewardedAd(
      [this](const AdsModule::RewardedAdReward&) {
        // The offer goes away once it has paid; OnShopOpening may show it again on a later visit.
        SetActive(watchVideoAdForCoinsButton, false);
        IncrementCoins(videoAdReward, true);
        ShowCoins();
        RefreshBuyButtons();
        OnShopItemClicked(selectedItem.Get());  // the buy button against the new balance
        SendTransaction(videoAdReward, "rewarded_ad_coins", std::nullopt);
      },
      "rewarded_shop_coin");
}

void ShopModule::OnCloseButtonClicked() {
  const UIModule* ui = KelTemplate::UI();
  // Clicks that arrive while the shop menu is not visible are ignored, so leaving is not started
  // from a closed screen.
  if (!ui || !ui->IsVisible(UIElementType::ShopMenu)) return;
  ReturnToMainMenu();
  PlayClick(Click::Neutral);
}

// ranks

void ShopModule::UpdateRank(bool updateRankProgressbar) {
  const ShopConfiguration* config = configuration.Get();
  if (!config || config->Ranks().empty()) return;
  const std::vector<ShopConfiguration::RankData>& ranks = config->Ranks();
  int rankIndex = 0, progress = 0;
  GetRankProgress(rankIndex, progress);
  // Past the last rank the index equals the number of ranks, so it is held to the last entry: with
  // three ranks, index 3 shows rank 2.
  const ShopConfiguration::RankData& rank =
      ranks[static_cast<std::size_t>(std::clamp(rankIndex, 0, static_cast<int>(ranks.size()) - 1))];
  if (Engine::Image* image = rankIcon.Get()) image->Sprite = rank.Icon.Get();
  if (Engine::TextLabel* label = rankText.Get()) label->SetText(rank.Name);
  Engine::Image* bar = nextRankProgress.Get();
  if (!bar) return;
  const bool everythingPurchased = purchasedItemCount >= totalPurchasableItemCount;
  if (everythingPurchased) bar->Color = config->MaxRankColor();
  if (updateRankProgressbar) {
    // Full when nothing is left to buy or the rank needs no progress, which also avoids dividing
    // by zero. Otherwise 2 purchases of 5 fill 0.4 of the bar.
    bar->FillAmount = everythingPurchased || rank.ProgressToNext <= 0
                          ? 1
                          : static_cast<float>(progress) / static_cast<float>(rank.ProgressToNext);
  }
}

// timed sequences

Engine::Routine ShopModule::CheckForRewardedAdAvailabilitySequence() {
  // Has no end of its own: OnShopClosing stops it through its handle. The first check runs before
  // the first wait.
  while (true) {
    const bool available = IsRewardedAdAvailable();
    if (Engine::Button* advert = watchVideoAdButton.Get(); advert && advert->Interactable != available) {
      advert->Interactable = available;
      if (Engine::Button* coins = watchVideoAdForCoinsButton.Get()) coins->Interactable = available;
    }
    co_await PooledWaits::Wait(ADVERT_CHECK_INTERVAL);
  }
}

Engine::Routine ShopModule::UnlockRandomItemSequence(CustomizationItem* unlockedItem) {
  const Engine::Ref<CustomizationItem> item(unlockedItem);

  // The highlight hops over the locked cells and the drawn item's, in grid order, and stops on the latter.
  std::vector<Engine::Ref<ShopItem>> candidates;
  Engine::Ref<ShopItem> target;
  int targetPosition = 0;  // counted from 1
  for (int k = 0; k < shopItemCount; ++k) {
    ShopItem* cell = shopItems[static_cast<std::size_t>(k)].Get();
    if (!cell || !cell->GetSceneObject().ActiveSelf()) continue;
    // The drawn item is tested first, and by identity, because BuyItem has already made it owned;
    // the test for locked cells alone could not be relied on to include it.
    if (cell->CustomizationItem() == unlockedItem) {
      candidates.emplace_back(cell);
      target = cell;
      targetPosition = static_cast<int>(candidates.size());
    } else if (!cell->IsUnlocked()) {
      candidates.emplace_back(cell);
    }
  }

  // With no cell for the item, or with a single candidate, there is nothing to hop over and the
  // sequence goes straight to the result without waiting.
  if (target && candidates.size() >= 2) {
    const int count = static_cast<int>(candidates.size());
    int hops = 0;
    while (hops < MIN_RANDOM_UNLOCK_HOPS)
      hops += count;
    // With four candidates the loop stops at 16, and a target in third place makes 19 hops. The
    // last has i = 18, and 18 % 4 = 2 is the third candidate.
    hops += targetPosition;  // whole rounds end before the first candidate, so this ends on the target
    for (int i = 0; i < hops; ++i) {
      if (ShopItem* cell = candidates[static_cast<std::size_t>(i % count)].Get()) {
        ShowSelection(*cell);
        ScrollToHighlight();
      }
      PlayClick(Click::Neutral);
      PlayHaptic(Engine::HapticKind::Selection);
      // The curve is read from 0 up to just under 1, with 19 hops at most 18/19, and its value
      // blends the wait between the fastest and the slowest hop.
      const float pace = randomUnlockSwapCurve.Evaluate(static_cast<float>(i) / static_cast<float>(hops));
      co_await PooledWaits::Wait(Engine::Mathf::Lerp(FASTEST_HOP, SLOWEST_HOP, pace));
    }
  }

  // Must come before OnShopItemClicked below, which ignores calls while the flag is set and would
  // leave the new item unselected.
  randomUnlockRunning = false;  // clicks work again
  randomUnlockSequence = {};
  EquipCustomizationItem(item.Get(), false);
  if (ShopItem* cell = target.Get()) {
    cell->Initialize(item.Get(), true, !IsSelectedTabUsingRandomUnlock());
    OnShopItemClicked(cell);
  }
  PlayHaptic(Engine::HapticKind::Success);
  PlayClick(Click::Positive);
  PlayCelebration();
}

void ShopModule::ScrollToHighlight() {
  Engine::ScrollView* scroll = itemsScrollView.Get();
  const Engine::GridLayout* grid = itemsHolder.Get();
  const Engine::ScreenRect* highlight = selectedItemHighlight.Get();
  const auto* view = scroll ? scroll->GetComponent<Engine::ScreenRect>() : nullptr;
  const auto* gridRect = grid ? grid->GetComponent<Engine::ScreenRect>() : nullptr;
  if (!view || !gridRect || !highlight) return;
  // The highlight's pivot is its centre, set at the first opening, so its local origin is the
  // centre of the cell. A centre inside the view causes no scrolling, even if part of the cell is
  // cut off.
  const Engine::Vector2 shown = highlight->LocalPointToScreenPoint({});
  if (view->ContainsScreenPoint(shown)) return;
  // The highlight's depth below the top of the grid, as a share of the grid's height.
  Engine::Vector2 inGrid;
  const Engine::Rect area = gridRect->LocalRectangle();
  if (area.height <= 0 || !gridRect->ScreenPointToLocalPoint(shown, inGrid)) return;
  // In a grid 1000 high whose top edge is at 0, a highlight at -250 has depth 0.25. The scroll
  // position counts from the bottom, so it becomes 0.75.
  const float depth = (area.YMax() - inGrid.y) / area.height;
  scroll->SetVerticalNormalizedPosition(1 - Engine::Mathf::Clamp01(depth));
}

// Plays one purchase on the rank bar, starting from the progress before it. BuyItem has already
// raised purchasedItemCount, so UpdateRank in here sees the new rank. After a random unlock this
// runs alongside the hops.
Engine::Routine ShopModule::RankUpSequence(int progressCurrent, int progressTotal) {
  const auto fill = [this](float amount) {
    if (Engine::Image* bar = nextRankProgress.Get()) bar->FillAmount = amount;
  };
  const auto blockScreen = [this](bool blocked) {
    if (Engine::FadeGroup* group = shopFadeGroup.Get()) {
      group->BlocksInput = !blocked;
      group->Interactable = !blocked;
    }
  };
  const auto showCaption = [this](bool caption) {
    SetActive(rankText, !caption);
    SetActive(rankUpAnim, caption);
  };

  blockScreen(true);
  showCaption(false);
  // At least 1, so a rank that needs no progress does not divide by zero.
  const auto total = static_cast<float>(std::max(progressTotal, 1));
  float value = static_cast<float>(progressCurrent);
  // One purchase moves the bar one step: from 2 of 5 it runs from 0.4 to 0.6. From 4 of 5 it
  // reaches 5, which counts as a new rank below.
  const float target = std::min(value + 1, total);
  fill(value / total);
  while (value < target) {
    fill(value / total);
    co_await Engine::NextFrame{};
    value += RANK_FILL_SPEED * Engine::Time::DeltaTime();
  }
  // The last frame may step past the target, so the bar is set to the exact value once the loop is
  // done.
  fill(target / total);

  if (target >= total) {  // a new rank
    fill(1);
    showCaption(true);
    if (Engine::StateAnimator* caption = rankUpAnim.Get()) {
      caption->Play(RANK_UP_STATE, 0, 0);
      caption->Advance(0);
    }
    // Passing false changes icon and name but leaves the bar full while the caption shows; the
    // fill is reset afterwards.
    UpdateRank(false);
    PlayCelebration();
    co_await PooledWaits::WaitRealtime(RANK_UP_CAPTION_SECONDS);
    showCaption(false);
    // Starts the next rank from empty, except when everything has been bought, where the bar stays
    // full just as UpdateRank would show it.
    if (purchasedItemCount < totalPurchasableItemCount) fill(0);
  }
  blockScreen(false);
}

}  // namespace KelTemplateNamespace
