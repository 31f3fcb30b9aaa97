#include "ui/UIModule.h"

#include "core/KelBehaviour.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"
#include "ui/UIElement.h"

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
  KelBehaviour::TriggerLevelClosed();
  Engine::SceneManager::Current().LoadScene(buildIndex);
}

void UIModule::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  std::vector<std::pair<std::string, int>> elementTypes;
  for (const UIElementTypeEntry& entry : UI_ELEMENT_TYPES)
    elementTypes.emplace_back(entry.Name, static_cast<int>(entry.Type));
  r.Enum<UIElementType>("UIElementType", std::move(elementTypes));
  UIElement::RegisterType();
  r.Component<UIModule>("UIModule");
}

}  // namespace KelTemplateNamespace
