#pragma once
// What the shop sells and how: tabs of items with their prices, the free-unlock rhythm, the shop
// ranks and where the shop screen lives. A configuration asset, handed to the shop module at start.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/object/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"
#include "progression/CustomizationItem.h"

namespace KelTemplateNamespace {

class ShopConfiguration : public Engine::Asset {
 public:
  struct TabHolder {
    std::string Category;                        // given to every item of the tab when the shop installs it
    int64_t RandomUnlockPrice = 0;               // > 0: the tab sells by random unlock at this base price
    double RandomUnlockPriceMultiplier = 1.0;    // applied once per owned priced item of the tab
    Engine::Ref<Engine::Sprite> Icon;            // the tab button's icon
    Engine::Ref<CustomizationItem> DefaultItem;  // always owned; worn before anything is bought
    std::vector<Engine::Ref<CustomizationItem>> Items;  // on sale, in display order
  };

  struct RankData {
    std::string Name;  // the rank's title
    Engine::Ref<Engine::Sprite> Icon;
    int ProgressToNext = 0;  // purchases from this rank to the next
  };

  // contents
  const std::vector<TabHolder>& Tabs() const { return m_tabs; }
  float ShopItemWidth() const { return m_shopItemWidth; }  // pixels; cell height follows the icons' aspect
  const std::vector<RankData>& Ranks() const { return m_ranks; }
  Engine::Color MaxRankColor() const { return m_maxRankColor; }
  bool AutoSaveFreeUnlockProgress() const { return m_autoSaveFreeUnlockProgress; }
  const std::string& VideoAdForCoinsRemoteKey() const { return m_videoAdForCoinsAmountRemoteKey; }
  int VideoAdForCoinsDefaultAmount() const { return m_videoAdForCoinsDefaultAmount; }

  // The shop scene's name; empty when the shop is a menu of the current scene. Checked against the
  // build list on the first call of the run: a name that is not in the build is logged once and
  // treated as empty from then on.
  const std::string& ShopScene();

  // Item j of every tab's Items gets prices[j], for j below both counts; default items keep theirs.
  void UpdatePrices(std::span<const int64_t> prices);

  // Splits the free-unlock steps taken in all into the steps within the current interval and that
  // interval's length. The intervals run in order, the last one repeating for ever.
  void GetFreeUnlockProgress(int totalFreeUnlockProgress, int& unlockProgressCurrent,
                             int& unlockProgressTotal) const;

  static void RegisterType();

 private:
  std::vector<TabHolder> m_tabs;
  float m_shopItemWidth = 150;
  std::vector<RankData> m_ranks;
  Engine::Color m_maxRankColor{1, 0.92156863f, 0.015686275f, 1};
  std::vector<int> freeUnlockIntervals{4, 8, 12};  // progress steps per free unlock
  bool m_autoSaveFreeUnlockProgress = true;
  std::string m_shopScene;
  std::string m_videoAdForCoinsAmountRemoteKey = "shop_reward";
  int m_videoAdForCoinsDefaultAmount = 500;

  bool shopSceneValidated = false;          // run time only
  mutable bool _intervalsReported = false;  // run time only: bad intervals were logged
};

}  // namespace KelTemplateNamespace
