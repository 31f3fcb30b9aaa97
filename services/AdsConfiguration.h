#pragma once
// Settings of the advertising network, set in the content. Kept for a network to be plugged in;
// nothing in the facade reads them.

#include <string>

#include "platform/scene/Asset.h"

namespace KelTemplateNamespace {

class AdsConfiguration : public Engine::Asset {
 public:
  std::string IronSourceAppID;
  float FailedAdRetryInterval = 10;   // seconds
  float InterstitialAdCooldown = 30;  // seconds
  int DpiScaling = 0;

  static void RegisterType();
};

}  // namespace KelTemplateNamespace
