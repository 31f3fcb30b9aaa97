/*
 * Sets up a core-only test world: the template and an empty first level are written to a content
 * directory, then the world starts on it with callbacks that register the types and install the
 * startup hooks.
 */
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
  Content.Write(EMPTY_FIRST_LEVEL_PATH, EMPTY_SCENE);  // the level flow is not a core type
}

// Bases are built in order, so the files exist before TestWorld starts, and they are destroyed in
// reverse, so the content outlives the world.
CoreWorld::CoreWorld(const char* storedTemplate)
    : CoreContent(storedTemplate),
      TestWorld({.ContentDirectory = Content.Directory(),
                 .RegisterTypes = &RegisterEngineAndCoreTypes,
                 .InstallStartupHooks = &KelTemplateNamespace::InstallStartupHooks}) {}

}  // namespace CoreTesting
