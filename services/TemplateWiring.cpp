// How the services plug into the template root: the root's accessors for them, defined here where
// their types are complete, and the steps the root calls on them.

#include "core/KelTemplate.h"
#include "platform/scene/Resources.h"
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"
#include "services/AudioModule.h"

namespace KelTemplateNamespace {

AdsModule* KelTemplate::Ads() {
  return static_cast<AdsModule*>(_ads.Get());
}
AnalyticsModule* KelTemplate::Analytics() {
  return static_cast<AnalyticsModule*>(_analytics.Get());
}
AudioModule* KelTemplate::Audio() {
  return static_cast<AudioModule*>(_audio.Get());
}

void AdsModule::LoadConfiguration(const std::string& resourceName) {
  if (auto* config = Engine::Resources::Current().Load<AdsConfiguration>(resourceName))
    SetConfiguration(config);
}

}  // namespace KelTemplateNamespace
