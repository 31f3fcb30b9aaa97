/*
 * Answers advert requests from a few flags and records them as trace lines. Requests pass Guard
 * first, so without a configuration they stop at a logged error. A reward needs two parts:
 * ShowRewardedAd stores the callback, SetPendingRewardedAdReward stores the reward, and Update
 * joins them. Banner reports run the other way, from SetBannerLayout and BannerAdVisibilityChanged
 * out to the event's listeners.
 */
#include "services/AdsModule.h"

#include <exception>

#include "platform/loop/Time.h"
#include "platform/loop/World.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/services/Trace.h"
#include "services/AdsConfiguration.h"

namespace KelTemplateNamespace {

bool AdsModule::Guard() const {
  if (configuration) return true;
  Engine::Log::Error("Call SetConfiguration before showing ads!");
  return false;
}

void AdsModule::SetConfiguration(AdsConfiguration* config) {
  // Null is ignored, so a configuration once set can be replaced but not cleared here.
  if (!config || config == configuration.Get()) return;
  configuration = config;
}

bool AdsModule::IsInterstitialAdAvailable() const {
  return Guard() && false;
}
bool AdsModule::IsRewardedAdAvailable() const {
  return Guard() && _rewardedAdAvailable;
}

void AdsModule::ShowBannerAd(bool) {
  if (Guard()) TraceRequest("banner", "", false);
}
void AdsModule::HideBannerAd() {
  Guard();
}

void AdsModule::ShowInterstitialAd() {
  if (!Guard()) return;
  // Tested before the time gate, so one request uses up the skip even if the gate would have
  // refused it.
  if (skipNextInterstitialAd) {
    skipNextInterstitialAd = false;
    return;
  }
  if (Engine::Time::RealtimeSinceStartup() < nextInterstitialAdShowTime) return;
  TraceRequest("interstitial", "", IsInterstitialAdAvailable());  // never available: nothing is shown
}

void AdsModule::ShowRewardedAd(RewardedAdCallback callback, const std::string& identifier) {
  if (!Guard()) return;
  TraceRequest("rewarded", identifier, IsRewardedAdAvailable());
  // Stored whatever the availability was.
  rewardedAdCallback = std::move(callback);
}

void AdsModule::TraceRequest(const char* kind, const std::string& placement, bool available) {
  Engine::Trace& trace = Engine::World::Current().GetTrace();
  if (trace.Enabled()) trace.Write("ad", {{"placement", placement}, {"kind", kind}, {"available", available}});
}

void AdsModule::ShowBannerAdBackground(Engine::Color backgroundColor) {
  if (BannerBackground* strip = bannerAdBackground.Get()) {
    strip->SetActive(true);
    strip->SetColor(backgroundColor);
  }
}

void AdsModule::HideBannerAdBackground() {
  if (BannerBackground* strip = bannerAdBackground.Get()) strip->SetActive(false);
}

void AdsModule::Update() {
  if (!pendingRewardedAdReward) return;
  RewardedAdReward reward = std::move(*pendingRewardedAdReward);
  // The reward is cleared before the callback is looked for: with nobody waiting it is dropped,
  // not kept for a later request.
  pendingRewardedAdReward.reset();
  if (!rewardedAdCallback) return;
  RewardedAdCallback callback = std::move(rewardedAdCallback);
  // Cleared before the call, so the callback may itself call ShowRewardedAd and its new callback
  // survives.
  rewardedAdCallback = nullptr;
  callback(std::move(reward));
}

void AdsModule::BannerAdVisibilityChanged(bool isVisible) {
  _bannerAdVisible = isVisible;
  // Both values change before the event, so listeners read the new state. After
  // SetBannerLayout(150, true), showing gives 150 and hiding gives 0; a layout set while the
  // banner is visible counts from the next report.
  _bannerAdHeightInPixels = isVisible ? calculatedBannerAdHeight : 0;
  try {
    OnBannerAdVisibilityChanged.Invoke(isVisible);
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
  }
}

void AdsModule::RegisterType() {
  BannerBackground::RegisterType();
  Engine::TypeRegistry::Instance()
      .Component<AdsModule>("AdsModule")
      .Field("bannerAdBackground", &AdsModule::bannerAdBackground);
}

void AdsConfiguration::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Asset<AdsConfiguration>("AdsConfiguration")
      .Field("IronSourceAppID", &AdsConfiguration::IronSourceAppID)
      .Field("FailedAdRetryInterval", &AdsConfiguration::FailedAdRetryInterval)
      .Field("InterstitialAdCooldown", &AdsConfiguration::InterstitialAdCooldown)
      .Field("DpiScaling", &AdsConfiguration::DpiScaling);
}

}  // namespace KelTemplateNamespace
