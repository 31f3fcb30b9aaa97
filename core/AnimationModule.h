#pragma once
// Advances every animation job system once per frame in unscaled time, and cleans them up when the
// active scene changes (jobs whose targets went down with the old scene) and when a level closes.

#include <vector>

#include "core/IAnimationJob.h"
#include "platform/object/Component.h"
#include "platform/object/Event.h"

namespace Engine {
class Scene;
}

namespace KelTemplateNamespace {

class AnimationModule : public Engine::Component {
 public:
  static constexpr bool POOL_INVALID_ANIMATIONS_ON_SCENE_CHANGE = true;

  AnimationModule() { animationSystems.reserve(8); }

  void RegisterAnimationSystem(IAnimationSystem* system);
  void UnregisterAnimationSystem(IAnimationSystem* system);
  // Registers with the module the template root publishes; a system made before there is one waits
  // and is taken on by the published module before its next step.
  static void RegisterWithPublishedModule(IAnimationSystem* system);
  static void UnregisterFromPublishedModule(IAnimationSystem* system);
  // Every registered system, last registered first; valid jobs that are removed finish first.
  void Clear(bool invalidAnimationsOnly = false);

  int SystemCount() const { return static_cast<int>(animationSystems.size()); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnActiveSceneChanged(Engine::Scene& scene);
  void TakeOnWaitingSystems();
  static std::vector<IAnimationSystem*>& WaitingSystems();  // made while no module was published

  std::vector<IAnimationSystem*> animationSystems;
  Engine::Event<Engine::Scene&>::HandlerId _sceneHandler = 0;
};

}  // namespace KelTemplateNamespace
