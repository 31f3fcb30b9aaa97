// The interface module's screen fades and scene changes. The sequences run on the module, which
// survives the scene change, so the fade-in after a load always happens.

#include <cmath>

#include "core/KelBehaviour.h"
#include "core/PooledWaits.h"
#include "platform/scene/SceneManager.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

void UIModule::FadeOut(float duration) {
  FadeOverlay.Show(duration);
}

void UIModule::FadeIn(float duration) {
  FadeOverlay.Hide(duration);
}

// The fade itself always takes the default time; `duration` is how long the caller waits after it.
Engine::Routine UIModule::FadeOutSequence(float duration) {
  FadeOut(DEFAULT_FADE_DURATION);
  co_await PooledWaits::WaitRealtime(duration + 0.02f);
}

Engine::Routine UIModule::FadeInSequence(float duration) {
  FadeIn(DEFAULT_FADE_DURATION);
  co_await PooledWaits::WaitRealtime(duration);
}

void UIModule::FadeToScene(int sceneBuildIndex, float duration) {
  // A scene that is not in the build is refused here, with the scene manager's log line: fading out
  // and closing the level with nothing to load would leave the player on a dead screen.
  if (sceneBuildIndex < 0 || sceneBuildIndex >= Engine::SceneManager::Current().SceneCountInBuild()) {
    Engine::SceneManager::Current().LoadScene(sceneBuildIndex);
    return;
  }
  StartRoutine(FadeToSceneSequence(sceneBuildIndex, duration));
}

void UIModule::FadeToScene(const std::string& sceneName, float duration) {
  FadeToScene(Engine::SceneManager::Current().BuildIndexOf(sceneName), duration);
}

Engine::Routine UIModule::FadeToSceneSequence(int sceneBuildIndex, float duration) {
  duration = std::abs(duration);
  FadeOut(duration);
  co_await PooledWaits::WaitRealtime(duration + 0.02f);
  KelBehaviour::TriggerLevelClosed();  // the root clears the celebration, ends jobs and tweens
  Engine::SceneManager::Current().LoadScene(sceneBuildIndex);
  FadeIn(duration);
  co_await PooledWaits::WaitRealtime(duration);
}

}  // namespace KelTemplateNamespace
