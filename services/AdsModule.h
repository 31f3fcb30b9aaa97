#pragma once
// The facade through which the game asks for adverts. No ad network stands behind it: nothing is
// ever available or shown, and every caller takes its path for an advert that is not there. The
// facade still guards against use before its configuration, gates interstitials, hands rewards
// over in the frame loop and reports banner visibility changes.

#include <functional>
#include <optional>
#include <string>

#include "core/ITemplateModule.h"
#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/Event.h"
#include "platform/object/Ref.h"
#include "services/AdsConfiguration.h"
#include "services/BannerBackground.h"

namespace KelTemplateNamespace {

class AdsModule : public Engine::Component, public ITemplateModule {
 public:
  struct RewardedAdReward {
    std::string Currency;
    int Amount = 0;
  };
  using RewardedAdCallback = std::function<void(RewardedAdReward reward)>;
  using BannerAdVisibilityChangeCallback = std::function<void(bool isVisible)>;

  void SetConfiguration(AdsConfiguration* config);
  void LoadConfiguration(const std::string& resourceName) override;
  AdsConfiguration* Configuration() const { return configuration.Get(); }
  bool AdsEnabled() const { return false; }

  // Each logs "Call SetConfiguration before showing ads!" and does nothing without a configuration.
  bool IsInterstitialAdAvailable() const;
  bool IsRewardedAdAvailable() const;
  void ShowBannerAd(bool bottomBanner);
  void HideBannerAd();
  void ShowInterstitialAd();
  // Keeps the callback (replacing an earlier one); it runs at most once, in a later frame, only
  // when a reward was earned.
  void ShowRewardedAd(RewardedAdCallback callback, const std::string& identifier);
  void SkipNextInterstitialAd() { skipNextInterstitialAd = true; }
  // The strip behind the banner: its canvas on, in this colour; or off.
  void ShowBannerAdBackground(Engine::Color backgroundColor);
  void HideBannerAdBackground();

  bool BannerAdVisible() const { return _bannerAdVisible; }
  bool BannerAdAtBottom() const { return _bannerAdAtBottom; }
  float BannerAdHeightInPixels() const { return _bannerAdHeightInPixels; }
  Engine::Event<bool> OnBannerAdVisibilityChanged;

  // Where an ad network would report: the banner's place and height, its visibility, and an
  // earned reward (all on the main thread).
  void SetBannerLayout(float heightInPixels, bool atBottom) {
    calculatedBannerAdHeight = heightInPixels;
    _bannerAdAtBottom = atBottom;
  }
  void BannerAdVisibilityChanged(bool isVisible);
  void SetPendingRewardedAdReward(RewardedAdReward reward) { pendingRewardedAdReward = std::move(reward); }
  void SetRewardedAdAvailable(bool available) { _rewardedAdAvailable = available; }  // a loaded ad; none here
  bool SkipsNextInterstitialAd() const { return skipNextInterstitialAd; }

  static void RegisterType();

 protected:
  void Start() override { calculatedBannerAdHeight = 0; }
  void Update() override;  // hands a pending reward to the waiting callback

 private:
  // An `ad` trace line: what was asked for, and whether a network could have shown it.
  static void TraceRequest(const char* kind, const std::string& placement, bool available);
  bool Guard() const;

  Engine::Ref<AdsConfiguration> configuration;
  Engine::Ref<BannerBackground> bannerAdBackground;  // editor-set
  float nextInterstitialAdShowTime = 0;              // real time since start-up; nothing here sets it
  bool skipNextInterstitialAd = false;
  float calculatedBannerAdHeight = 0;  // screen pixels
  RewardedAdCallback rewardedAdCallback;
  std::optional<RewardedAdReward> pendingRewardedAdReward;
  bool _rewardedAdAvailable = false;
  bool _bannerAdVisible = false;
  bool _bannerAdAtBottom = false;
  float _bannerAdHeightInPixels = 0;
};

}  // namespace KelTemplateNamespace
