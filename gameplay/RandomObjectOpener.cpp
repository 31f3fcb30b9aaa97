/*
 * Switches every listed object off, then one random pick on, so the result does not depend on
 * which of them were active in the scene. Objects that are not listed are left alone.
 */
#include "gameplay/RandomObjectOpener.h"

#include "core/ExtensionFunctions.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

void RandomObjectOpener::Awake() {
  if (Objects.empty()) {
    Engine::Log::Error("RandomObjectOpener on '" + GetSceneObject().Name() +
                       "' has no Objects to choose from");
    return;
  }
  // All go off before the pick goes on; an object listed twice therefore still ends up on when
  // chosen.
  for (const Engine::Ref<Engine::SceneObject>& object : Objects) {
    if (object) object->SetActive(false);
  }
  // Every entry keeps its chance, so an empty one stands for "none of them".
  const Engine::Ref<Engine::SceneObject>& chosen =
      KelTemplateNamespace::ExtensionFunctions::GetRandomElement(Objects);
  if (chosen) chosen->SetActive(true);
}

void RandomObjectOpener::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<RandomObjectOpener>("RandomObjectOpener")
      .Field("Objects", &RandomObjectOpener::Objects);
}
