/*
 * Answers the shop's questions about its data: which scene holds the shop, what the items cost and
 * how far the next free unlock is. RegisterType ties the private fields to the names used in data,
 * and the other methods work on the values loaded that way. ShopScene and GetFreeUnlockProgress
 * check their data when used, report a bad value once and carry on with a fallback, each
 * remembering this in a run-time flag that is not registered as a field.
 */
#include "progression/ShopConfiguration.h"

#include <algorithm>
#include <filesystem>

#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace KelTemplateNamespace {

const std::string& ShopConfiguration::ShopScene() {
  // Later calls skip the walk over the build list and return the settled name, which may have been
  // emptied by the first call.
  if (shopSceneValidated) return m_shopScene;
  if (!m_shopScene.empty()) {
    const Engine::SceneManager& scenes = Engine::SceneManager::Current();
    bool found = false;
    for (int i = 0; i < scenes.SceneCountInBuild() && !found; ++i) {
      // Scenes are listed by path but configured by bare name, so directory and extension are
      // dropped: "Scenes/Shop.unity" matches "Shop". The comparison is case-sensitive.
      found = std::filesystem::path(scenes.ScenePath(i)).stem().string() == m_shopScene;
    }
    if (!found) {
      Engine::Log::Error(
          "KelTemplate.UI has the following 'Shop Scene' but it is not added to the Build Settings: " +
          m_shopScene);
      // Changes only the loaded asset in memory; callers then see the same empty name as for a
      // shop without its own scene.
      m_shopScene.clear();
    }
  }
  shopSceneValidated = true;
  return m_shopScene;
}

void ShopConfiguration::UpdatePrices(std::span<const int64_t> prices) {
  for (TabHolder& tab : m_tabs) {
    // The shorter list sets the limit: with 5 items and 3 prices, items 0 to 2 change and the last
    // two keep their price. An empty slot still uses up its index.
    const size_t count = std::min(tab.Items.size(), prices.size());
    for (size_t j = 0; j < count; ++j) {
      if (CustomizationItem* item = tab.Items[j].Get()) item->UpdatePrice(prices[j]);
    }
  }
}

// Subtracts whole intervals until the rest fits in the current one. With intervals 4, 8, 12 a
// total of 3 gives 3 of 4, a total of 4 gives 0 of 8, and a total of 30 leaves 18 after the first
// two, then 18 % 12, so 6 of 12.
void ShopConfiguration::GetFreeUnlockProgress(int totalFreeUnlockProgress, int& unlockProgressCurrent,
                                              int& unlockProgressTotal) const {
  // An interval must be at least one step long, or the walk below would never end; bad data is
  // reported once and read as one-step intervals.
  const bool badIntervals =
      freeUnlockIntervals.empty() ||
      std::any_of(freeUnlockIntervals.begin(), freeUnlockIntervals.end(), [](int w) { return w <= 0; });
  if (badIntervals && !_intervalsReported) {
    _intervalsReported = true;
    Engine::Log::Error("ShopConfiguration '" + Name() +
                       "': freeUnlockIntervals must hold at least one positive entry; others count as 1");
  }
  // Clamps each entry to at least 1 and also answers for an empty list, which keeps the modulo
  // below from dividing by zero.
  const auto intervalAt = [this](size_t i) {
    return i < freeUnlockIntervals.size() ? std::max(freeUnlockIntervals[i], 1) : 1;
  };
  const size_t lastIndex = freeUnlockIntervals.empty() ? 0 : freeUnlockIntervals.size() - 1;

  int64_t total = totalFreeUnlockProgress;
  size_t i = 0;
  int64_t w = intervalAt(0);
  // Stops at the last interval at the latest, so ++i cannot run past the list.
  while (i < lastIndex && total - w >= 0) {
    total -= w;
    w = intervalAt(++i);
  }
  // From the last interval on every step is the same length: finish by division rather than walking.
  if (i == lastIndex && total >= 0) total %= w;
  unlockProgressCurrent = static_cast<int>(total);
  unlockProgressTotal = static_cast<int>(w);
}

void ShopConfiguration::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  r.Record<TabHolder>("ShopConfiguration.TabHolder")
      .Field("Category", &TabHolder::Category)
      .Field("RandomUnlockPrice", &TabHolder::RandomUnlockPrice)
      .Field("RandomUnlockPriceMultiplier", &TabHolder::RandomUnlockPriceMultiplier)
      .Field("Icon", &TabHolder::Icon)
      .Field("DefaultItem", &TabHolder::DefaultItem)
      .Field("Items", &TabHolder::Items);
  r.Record<RankData>("ShopConfiguration.RankData")
      .Field("Name", &RankData::Name)
      .Field("Icon", &RankData::Icon)
      .Field("ProgressToNext", &RankData::ProgressToNext);
  r.Asset<ShopConfiguration>("ShopConfiguration")
      .Field("m_tabs", &ShopConfiguration::m_tabs)
      .Field("m_shopItemWidth", &ShopConfiguration::m_shopItemWidth)
      .Field("m_ranks", &ShopConfiguration::m_ranks)
      .Field("m_maxRankColor", &ShopConfiguration::m_maxRankColor)
      .Field("freeUnlockIntervals", &ShopConfiguration::freeUnlockIntervals)
      .Field("m_autoSaveFreeUnlockProgress", &ShopConfiguration::m_autoSaveFreeUnlockProgress)
      .Field("m_shopScene", &ShopConfiguration::m_shopScene)
      .Field("m_videoAdForCoinsAmountRemoteKey", &ShopConfiguration::m_videoAdForCoinsAmountRemoteKey)
      .Field("m_videoAdForCoinsDefaultAmount", &ShopConfiguration::m_videoAdForCoinsDefaultAmount);
}

}  // namespace KelTemplateNamespace
