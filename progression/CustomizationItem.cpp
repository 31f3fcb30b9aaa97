/*
 * Registers the holder's two fields by name, so an item can name its object directly or by
 * resource path.
 */
#include "progression/CustomizationItem.h"

namespace KelTemplateNamespace {

void CustomizationObjectHolder::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Record<CustomizationObjectHolder>("CustomizationObjectHolder")
      .Field("engineObject", &CustomizationObjectHolder::EngineObject)
      .Field("resourcesPath", &CustomizationObjectHolder::ResourcesPath);
}

}  // namespace KelTemplateNamespace
