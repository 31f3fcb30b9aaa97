// The ads facade without a network: the configuration guard, interstitial gates, reward
// hand-over and banner notifications.

#include <gtest/gtest.h>

#include "core/KelTemplate.h"
#include "platform/object/SceneObject.h"
#include "services/AdsConfiguration.h"
#include "services/AdsModule.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;

namespace {
const char* GUARD = "Call SetConfiguration before showing ads!";

class Ads : public ::testing::Test {
 protected:
  Ads() { ads = Engine::SceneObject::Create("Ads")->AddComponent<AdsModule>(); }
  void Configure() {
    config = std::make_unique<AdsConfiguration>();
    ads->SetConfiguration(config.get());
  }
  Testing::TestWorld w;
  AdsModule* ads = nullptr;
  std::unique_ptr<AdsConfiguration> config;
};
}  // namespace

TEST_F(Ads, EveryAdvertCallBeforeAConfigurationLogsTheGuardError) {
  const std::vector<std::function<void()>> calls = {
      [&] { ads->IsRewardedAdAvailable(); }, [&] { ads->IsInterstitialAdAvailable(); },
      [&] { ads->ShowBannerAd(false); },     [&] { ads->HideBannerAd(); },
      [&] { ads->ShowInterstitialAd(); },    [&] { ads->ShowRewardedAd([](auto) {}, "x"); },
  };
  for (const auto& call : calls) {
    w.ClearCaptures();
    call();
    EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1);
    EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, GUARD));
  }
  EXPECT_FALSE(ads->IsRewardedAdAvailable());
  Configure();
  w.ClearCaptures();
  EXPECT_FALSE(ads->IsRewardedAdAvailable());
  EXPECT_FALSE(ads->AdsEnabled());
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0);
}

TEST_F(Ads, SkipFlagIsClearedByTheNextInterstitialRequest) {
  Configure();
  ads->SkipNextInterstitialAd();
  EXPECT_TRUE(ads->SkipsNextInterstitialAd());
  ads->ShowInterstitialAd();
  EXPECT_FALSE(ads->SkipsNextInterstitialAd());
  ads->ShowInterstitialAd();
  EXPECT_FALSE(ads->SkipsNextInterstitialAd());
}

TEST_F(Ads, ARewardGoesToTheLastCallbackOnceInTheNextFrame) {
  Configure();
  int first = 0, second = 0;
  ads->ShowRewardedAd([&](AdsModule::RewardedAdReward) { ++first; }, "rewarded_shop_coin");
  ads->ShowRewardedAd([&](AdsModule::RewardedAdReward r) { second += r.amount; }, "rewarded_shop_coin");
  w.Step();
  ads->SetPendingRewardedAdReward({"coin", 5});
  EXPECT_EQ(second, 0) << "never from inside the notification";
  w.Step();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 5);
  ads->SetPendingRewardedAdReward({"coin", 5});
  w.Step(2);
  EXPECT_EQ(second, 5) << "without a waiting callback the reward is dropped";
}

TEST_F(Ads, BannerVisibilityReachesListenersWithTheHeightAlreadySet) {
  Configure();
  std::vector<std::pair<bool, float>> seen;
  ads->OnBannerAdVisibilityChanged.Add(
      [&](bool visible) { seen.emplace_back(visible, ads->BannerAdHeightInPixels()); });
  ads->BannerAdVisibilityChanged(true);
  ads->BannerAdVisibilityChanged(false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].first);
  EXPECT_FALSE(seen[1].first);
  EXPECT_EQ(seen[1].second, 0.0f);
  ads->OnBannerAdVisibilityChanged.Add([](bool) { throw std::runtime_error("listener failed"); });
  ads->BannerAdVisibilityChanged(true);
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Exception, "listener failed"));
  EXPECT_TRUE(ads->BannerAdVisible());
}
