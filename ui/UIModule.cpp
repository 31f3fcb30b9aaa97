#include "ui/UIModule.h"

#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"

namespace KelTemplateNamespace {

// PENDING(interface): the element table, menus, celebration particles and flying coins. Until then
// showing and hiding change nothing and nothing is visible.
void UIModule::Show(UIElementType, float, float, float) {}
void UIModule::Hide(UIElementType, float, float) {}
bool UIModule::IsVisible(UIElementType) const {
  return false;
}
void UIModule::HideAllHUDElements(float) {}
void UIModule::HideAllMenus(float) {}
void UIModule::HideAllUIElements(float) {}
void UIModule::PlayCelebrationParticles() {}
void UIModule::ClearCelebrationParticles() {}
void UIModule::SpawnCollectedCoins(Engine::Vector2, int, int, float, float) {}
void UIModule::SetTotalCoins(long totalCoins, bool) {
  _totalCoins = totalCoins;
}

void UIModule::FadeToScene(int sceneBuildIndex, float) {
  ChangeScene(sceneBuildIndex);
}

void UIModule::FadeToScene(const std::string& sceneName, float) {
  ChangeScene(Engine::SceneManager::Current().BuildIndexOf(sceneName));
}

// PENDING(interface): the fade. Until then the level closes and the scene loads at the start of the
// next frame.
void UIModule::ChangeScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= Engine::SceneManager::Current().SceneCountInBuild()) {
    Engine::SceneManager::Current().LoadScene(buildIndex);  // logs the refusal
    return;
  }
  TriggerLevelClosed();
  Engine::SceneManager::Current().LoadScene(buildIndex);
}

void UIModule::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  r.Enum<UIElementType>("UIElementType", {{"TotalCoinsText", 0},
                                          {"Progressbar", 1},
                                          {"SwipeTutorial", 6},
                                          {"TapToDoStuffTutorial", 7},
                                          {"MainMenu", 8},
                                          {"ShopMenu", 9},
                                          {"GalleryMenu", 10},
                                          {"LevelFailedMenu", 11},
                                          {"LevelCompletedMenu", 12},
                                          {"NextUnlockPanel", 13},
                                          {"Dialog", 17},
                                          {"CalloutText", 18},
                                          {"BonusLevelRewardMenu", 19},
                                          {"FPSCounter", 20},
                                          {"TopRestartButton", 21},
                                          {"TopSkipLevelButton", 22},
                                          {"TopCurrentLevelText", 23}});
  r.Component<UIModule>("UIModule");
}

}  // namespace KelTemplateNamespace
