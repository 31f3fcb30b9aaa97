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
  content.WriteResource("KelTemplate", storedTemplate);
}

CoreWorld::CoreWorld(const char* storedTemplate)
    : CoreContent(storedTemplate),
      TestWorld({.contentDirectory = content.Directory(),
                 .registerTypes = &RegisterEngineAndCoreTypes,
                 .installStartupHooks = &KelTemplateNamespace::InstallStartupHooks}) {}

}  // namespace CoreTesting
