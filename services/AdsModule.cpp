#include "services/AdsModule.h"

#include "platform/scene/TypeRegistry.h"
#include "services/AdsConfiguration.h"

namespace KelTemplateNamespace {

void AdsModule::SetConfiguration(AdsConfiguration* config) { configuration = config; }

// No ad network stands behind the facade: nothing is ever available or shown.
bool AdsModule::IsRewardedAdAvailable() const { return false; }
void AdsModule::ShowBannerAd(bool bottomBanner) { _bannerAdAtBottom = bottomBanner; }
void AdsModule::ShowRewardedAd(RewardedAdCallback, const std::string&) {}

void AdsModule::RegisterType() { Engine::TypeRegistry::Instance().Component<AdsModule>("AdsModule"); }

void AdsConfiguration::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Asset<AdsConfiguration>("AdsConfiguration")
      .Field("IronSourceAppID", &AdsConfiguration::IronSourceAppID)
      .Field("FailedAdRetryInterval", &AdsConfiguration::FailedAdRetryInterval)
      .Field("InterstitialAdCooldown", &AdsConfiguration::InterstitialAdCooldown)
      .Field("DpiScaling", &AdsConfiguration::DpiScaling);
}

}  // namespace KelTemplateNamespace
