#include "tests/core/CoreWorld.h"

#include "core/TemplateRegistration.h"
#include "platform/scene/EngineTypes.h"

namespace CoreTesting {

namespace {
void RegisterEngineAndCoreTypes() {
  Engine::RegisterEngineTypes();
  KelTemplateNamespace::RegisterCoreTypes();
}
}  // namespace

CoreContent::CoreContent(const char* storedTemplate) {
  Content.WriteResource("KelTemplate", storedTemplate);
}

CoreWorld::CoreWorld(const char* storedTemplate)
    : CoreContent(storedTemplate),
      TestWorld({.ContentDirectory = Content.Directory(),
                 .RegisterTypes = &RegisterEngineAndCoreTypes,
                 .InstallStartupHooks = &KelTemplateNamespace::InstallStartupHooks}) {}

}  // namespace CoreTesting
