#include "progression/GalleryModule.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace KelTemplateNamespace {

// The progress rules and the save file arrive with the save-file work; until then the module
// keeps its configuration and reports the first level as active.
void GalleryModule::SetConfiguration(GalleryConfiguration* config) { configuration = config; }

GalleryConfiguration::LevelHolder GalleryModule::ActiveLevel() const {
  const GalleryConfiguration* config = configuration.Get();
  if (!config || config->Levels().empty()) return {};
  return config->Levels()[static_cast<size_t>(_activeLevelIndex) % config->Levels().size()];
}

void GalleryModule::IncrementActiveLevel() {}

void GalleryModule::OnGalleryOpening() {
  if (!configuration) Engine::Log::Error("Call SetConfiguration before displaying the Gallery!");
}

void GalleryModule::RegisterType() { Engine::TypeRegistry::Instance().Component<GalleryModule>("GalleryModule"); }

}  // namespace KelTemplateNamespace
