// The ads facade without a network: the configuration guard, interstitial gates, reward
// hand-over and banner notifications.

#include <gtest/gtest.h>

#include "core/KelTemplate.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Display.h"
#include "services/AdsConfiguration.h"
#include "services/AdsModule.h"
#include "services/BannerBackground.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;

namespace {
const char* GUARD = "Call SetConfiguration before showing ads!";

// The world here is engine only, so the module is added by hand and starts without a
// configuration; a test that needs one calls Configure first. Members are initialised before the
// constructor body runs, so w is already up when the scene object is created in it.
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

// Six calls, each expected to log the guard error exactly once. An availability query answers
// false both before and after Configure, so the answer alone does not tell the two states apart;
// what differs is the error, which must be absent once a configuration is set.
TEST_F(Ads, EveryAdvertCallBeforeAConfigurationLogsTheGuardError) {
  const std::vector<std::function<void()>> calls = {
      [&] { ads->IsRewardedAdAvailable(); }, [&] { ads->IsInterstitialAdAvailable(); },
      [&] { ads->ShowBannerAd(false); },     [&] { ads->HideBannerAd(); },
      [&] { ads->ShowInterstitialAd(); },    [&] { ads->ShowRewardedAd([](auto) {}, "x"); },
  };
  for (const auto& call : calls) {
    // Clearing before each call ties the count of 1 to that call; otherwise the errors of earlier
    // calls would add up.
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

// The skip flag lasts for one request: the first request uses it up, and the second shows that it
// does not come back.
TEST_F(Ads, SkipFlagIsClearedByTheNextInterstitialRequest) {
  Configure();
  ads->SkipNextInterstitialAd();
  EXPECT_TRUE(ads->SkipsNextInterstitialAd());
  ads->ShowInterstitialAd();
  EXPECT_FALSE(ads->SkipsNextInterstitialAd());
  ads->ShowInterstitialAd();
  EXPECT_FALSE(ads->SkipsNextInterstitialAd());
}

// A later ShowRewardedAd replaces the waiting callback, and SetPendingRewardedAdReward only stores
// the reward until a frame hands it over. Here second stays 0 right after the notification and
// becomes 5 one step later, while first is never called.
TEST_F(Ads, ARewardGoesToTheLastCallbackOnceInTheNextFrame) {
  Configure();
  int first = 0, second = 0;
  ads->ShowRewardedAd([&](AdsModule::RewardedAdReward) { ++first; }, "rewarded_shop_coin");
  ads->ShowRewardedAd([&](AdsModule::RewardedAdReward r) { second += r.Amount; }, "rewarded_shop_coin");
  // A frame without a pending reward must leave the callback waiting, or the 5 coins below would
  // reach nobody.
  w.Step();
  ads->SetPendingRewardedAdReward({"coin", 5});
  EXPECT_EQ(second, 0) << "never from inside the notification";
  w.Step();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 5);
  // The callback was used up by the first reward. Had it been kept, second would now rise to 10.
  ads->SetPendingRewardedAdReward({"coin", 5});
  w.Step(2);
  EXPECT_EQ(second, 5) << "without a waiting callback the reward is dropped";
}

// The listener reads the height from inside the notification, so each recorded pair holds what a
// listener sees at that moment, not the state after the call. When the banner hides, that height
// must already be 0.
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
  // A throwing listener must not break the caller: its exception ends up in the log, and the
  // module still reports the banner as visible afterwards.
  ads->OnBannerAdVisibilityChanged.Add([](bool) { throw std::runtime_error("listener failed"); });
  ads->BannerAdVisibilityChanged(true);
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Exception, "listener failed"));
  EXPECT_TRUE(ads->BannerAdVisible());
}

namespace {
// A booted template with a banner strip in the scene: canvas > image, and the strip's component.
class BannerStrip : public ::testing::Test {
 protected:
  BannerStrip() : w(Testing::Booted()) {
    w.Step();
    // The refs tie the component to the image (4) and the canvas (2). The roots come back in the
    // order of the JSON list, which is why roots[1] is the background object and roots[0] the
    // canvas with the strip as its only child. The strip starts 10 high at mid height and spans
    // the full width, so the tests can see it being moved and resized.
    const auto roots =
        Engine::SceneLoader::LoadText(R"({"objects": [
        {"id": 1, "name": "BannerCanvas", "components": [{"id": 2, "type": "Canvas"}], "children": [
          {"id": 3, "name": "Strip", "components": [
            {"type": "ScreenRect", "fields": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [0, 10]}},
            {"id": 4, "type": "Image"}]}]},
        {"name": "Background", "components": [{"type": "BannerBackground",
          "fields": {"background": {"ref": 4}, "canvas": {"ref": 2}}}]}]})",
                                      "banner.json", Engine::SceneManager::Current().ActiveScene());
    strip = roots[1]->GetComponent<BannerBackground>();
    image = roots[0]->GetNode().GetChild(0).GetSceneObject().GetComponent<Engine::Image>();
    rect = image->GetComponent<Engine::ScreenRect>();
  }
  AdsModule& Ads() { return *KelTemplate::Ads(); }
  Testing::TestWorld w;
  BannerBackground* strip = nullptr;
  Engine::Image* image = nullptr;
  Engine::ScreenRect* rect = nullptr;
};
}  // namespace

// The safe area ends at 1880 of 1920, which leaves 40 pixels above it; with a banner of 150 the
// strip must be 150 + 40 = 190 high. Anchor and pivot at y = 1 pin it to the top edge, so its
// upper end lies at 1920.
TEST_F(BannerStrip, ATopBannerStripIsTheBannerPlusTheUnsafeStripHighAtTheTopEdge) {
  Engine::Display::Current().SetSize(1080, 1920);
  Engine::Display::Current().SetSafeArea({0, 0, 1080, 1880});  // 40 pixels unsafe at the top
  EXPECT_FALSE(image->Enabled()) << "no banner, no strip";
  Ads().SetBannerLayout(150, false);
  Ads().BannerAdVisibilityChanged(true);
  EXPECT_TRUE(image->Enabled());
  EXPECT_EQ(rect->AnchorMin.y, 1.0f);
  EXPECT_EQ(rect->Pivot.y, 1.0f);
  const Engine::Rect r = rect->ScreenRectangle();
  EXPECT_FLOAT_EQ(r.height, 190);
  EXPECT_FLOAT_EQ(r.YMax(), 1920);
  EXPECT_FLOAT_EQ(r.width, 1080) << "the width stays";
  Ads().BannerAdVisibilityChanged(false);
  EXPECT_FALSE(image->Enabled());
}

// The safe area begins at y = 30, so the strip covers 100 + 30 = 130 pixels from y = 0. It also
// ends at 30 + 1890 = 1920.
TEST_F(BannerStrip, ABottomBannerStripHugsTheBottomEdge) {
  Engine::Display::Current().SetSafeArea({0, 30, 1080, 1890});
  Ads().SetBannerLayout(100, true);
  Ads().BannerAdVisibilityChanged(true);
  const Engine::Rect r = rect->ScreenRectangle();
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_FLOAT_EQ(r.height, 130);
}

// The first count already includes the strip's own subscription. Off, on, on must lead back to
// that count, where a double subscription would give one more, and the last switch-off must take
// away exactly one.
TEST_F(BannerStrip, EnabledTwiceInARowIsSubscribedOnce) {
  const int before = Ads().OnBannerAdVisibilityChanged.Count();
  strip->SetEnabled(false);
  strip->SetEnabled(true);
  strip->SetEnabled(true);
  EXPECT_EQ(Ads().OnBannerAdVisibilityChanged.Count(), before);
  strip->SetEnabled(false);
  EXPECT_EQ(Ads().OnBannerAdVisibilityChanged.Count(), before - 1);
}
