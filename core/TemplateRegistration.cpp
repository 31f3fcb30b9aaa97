/*
 * Registers the core's component types and hooks the root's creation and setup into a world's
 * start-up. Types must be registered before the first hook runs, since the root looks up missing
 * modules by type name.
 */
#include "core/TemplateRegistration.h"

#include "core/AnimationModule.h"
#include "core/DelayManager.h"
#include "core/KelTemplate.h"
#include "platform/loop/World.h"
#include "platform/scene/TypeRegistry.h"

namespace KelTemplateNamespace {

void RegisterCoreTypes() {
  auto& r = Engine::TypeRegistry::Instance();
  r.Component<AnimationModule>("AnimationModule");
  r.Component<DelayManager>("DelayManager");
  KelTemplate::RegisterType();
}

void InstallStartupHooks(Engine::World& world) {
  world.AddBeforeFirstSceneLoad(&KelTemplate::Initialize);
  world.AddAfterFirstSceneLoad(&KelTemplateSetup::Setup);
}

}  // namespace KelTemplateNamespace
