/*
 * Advances the registered systems once per frame and cleans them up when the active scene changes,
 * holding plain pointers it never deletes. Systems made while no module is published wait in a
 * static list shared by the class. The published module moves them over before it next registers,
 * steps or clears.
 */
#include "core/AnimationModule.h"

#include <algorithm>

#include "core/KelTemplate.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneManager.h"

namespace KelTemplateNamespace {

// Duplicates are not filtered, and unregistering erases only the first match, so register a system
// once.
void AnimationModule::RegisterAnimationSystem(IAnimationSystem* system) {
  if (system) animationSystems.push_back(system);
}

void AnimationModule::UnregisterAnimationSystem(IAnimationSystem* system) {
  if (!system) return;
  const auto it = std::find(animationSystems.begin(), animationSystems.end(), system);
  if (it != animationSystems.end()) animationSystems.erase(it);
}

std::vector<IAnimationSystem*>& AnimationModule::WaitingSystems() {
  static std::vector<IAnimationSystem*> waiting;
  return waiting;
}

void AnimationModule::RegisterWithPublishedModule(IAnimationSystem* system) {
  if (!system) return;
  if (AnimationModule* module = KelTemplate::Animation()) {
    module->TakeOnWaitingSystems();
    module->RegisterAnimationSystem(system);
  } else {
    WaitingSystems().push_back(system);
  }
}

void AnimationModule::UnregisterFromPublishedModule(IAnimationSystem* system) {
  // The system may sit in either list, so both are searched; a pointer left behind would dangle
  // once its owner deletes it.
  auto& waiting = WaitingSystems();
  const auto it = std::find(waiting.begin(), waiting.end(), system);
  if (it != waiting.end()) waiting.erase(it);
  if (AnimationModule* module = KelTemplate::Animation()) module->UnregisterAnimationSystem(system);
}

void AnimationModule::TakeOnWaitingSystems() {
  auto& waiting = WaitingSystems();
  // Only the published module may drain the shared list, since static unregistration looks for
  // systems there.
  if (waiting.empty() || KelTemplate::Animation() != this) return;
  animationSystems.insert(animationSystems.end(), waiting.begin(), waiting.end());
  waiting.clear();
}

void AnimationModule::Clear(bool invalidAnimationsOnly) {
  TakeOnWaitingSystems();
  for (size_t i = animationSystems.size(); i-- > 0;) {
    // Clearing can run finishing steps that unregister systems. If three shrink to one while i is
    // 2, i = 1 is skipped.
    if (i < animationSystems.size()) animationSystems[i]->Clear(invalidAnimationsOnly, true);
  }
}

void AnimationModule::OnEnable() {
  // The handler captures this, so OnDisable must remove it by the stored id.
  _sceneHandler = Engine::SceneManager::Current().ActiveSceneChanged.Add(
      [this](Engine::Scene& scene) { OnActiveSceneChanged(scene); });
}

void AnimationModule::OnDisable() {
  Engine::SceneManager::Current().ActiveSceneChanged.Remove(_sceneHandler);
}

void AnimationModule::OnActiveSceneChanged(Engine::Scene&) {
  Clear(POOL_INVALID_ANIMATIONS_ON_SCENE_CHANGE);
}

void AnimationModule::Update() {
  TakeOnWaitingSystems();
  const float d = Engine::Time::UnscaledDeltaTime();
  if (d <= 0) return;
  // From the last registered down: a system created during the pass waits for the next frame.
  for (size_t i = animationSystems.size(); i-- > 0;) {
    if (i < animationSystems.size()) animationSystems[i]->Execute(d);
  }
}

}  // namespace KelTemplateNamespace
