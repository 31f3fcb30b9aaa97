#include "progression/CustomizationItem.h"

namespace KelTemplateNamespace {

void CustomizationObjectHolder::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Record<CustomizationObjectHolder>("CustomizationObjectHolder")
      .Field("engineObject", &CustomizationObjectHolder::engineObject)
      .Field("resourcesPath", &CustomizationObjectHolder::resourcesPath);
}

}  // namespace KelTemplateNamespace
