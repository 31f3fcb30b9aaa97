#pragma once
// The facade through which the game asks for adverts.

#include <functional>
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Event.h"
#include "platform/object/Ref.h"

namespace KelTemplateNamespace {

class AdsConfiguration;

class AdsModule : public Engine::Component {
 public:
  struct RewardedAdReward {
    std::string currency;
    int amount = 0;
  };
  using RewardedAdCallback = std::function<void(RewardedAdReward reward)>;
  using BannerAdVisibilityChangeCallback = std::function<void(bool isVisible)>;

  void SetConfiguration(AdsConfiguration* configuration);
  AdsConfiguration* Configuration() const { return configuration.Get(); }
  bool AdsEnabled() const { return _adsEnabled; }
  bool IsRewardedAdAvailable() const;
  void ShowBannerAd(bool bottomBanner);
  void ShowRewardedAd(RewardedAdCallback callback, const std::string& identifier);
  void SkipNextInterstitialAd() { skipNextInterstitialAd = true; }
  bool BannerAdVisible() const { return _bannerAdVisible; }
  bool BannerAdAtBottom() const { return _bannerAdAtBottom; }
  float BannerAdHeightInPixels() const { return 0; }
  Engine::Event<bool> OnBannerAdVisibilityChanged;

  static void RegisterType();

 private:
  Engine::Ref<AdsConfiguration> configuration;
  bool skipNextInterstitialAd = false;
  bool _adsEnabled = true;
  bool _bannerAdVisible = false;
  bool _bannerAdAtBottom = false;
};

}  // namespace KelTemplateNamespace
