#include "ui/UIModule.h"

#include <algorithm>
#include <utility>

#include "core/AnimationSystem.h"
#include "core/KelBehaviour.h"
#include "core/KelTemplate.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "ui/UIElement.h"

namespace KelTemplateNamespace {

void UIModule::UIElementSetVisibilityJob::Initialize(UIElementType type, bool shouldShow, float delay,
                                                     float duration, float autoHideInSeconds) {
  _type = type;
  _shouldShow = shouldShow;
  _t = delay;
  _duration = duration;
  _autoHideInSeconds = autoHideInSeconds;
}

bool UIModule::UIElementSetVisibilityJob::Execute(float deltaTime) {
  _t -= deltaTime;
  if (_t > 0) return true;
  UIModule* ui = KelTemplate::UI();
  if (!ui) return false;
  if (_shouldShow) {
    ui->Show(_type, _duration, 0, _autoHideInSeconds);
  } else {
    ui->Hide(_type, _duration, 0);
  }
  return false;
}

// Elements without a driving component are dropped; the others are grouped by root canvas, in the
// order the list first meets each canvas, and start hidden. One without a canvas is kept but never
// initialised.
void UIModule::Awake() {
  std::vector<std::pair<Engine::Canvas*, std::vector<UIElement*>>> byCanvas;
  byCanvas.reserve(UIElements.size());
  size_t n = UIElements.size();
  for (size_t i = 0; i < n;) {
    if (!UIElements[i].NavigationHandler()) {
      UIElements[i] = std::move(UIElements[n - 1]);
      --n;
      continue;
    }
    ++i;
  }
  UIElements.resize(n);  // before taking addresses: the elements stay where they are from here on
  for (UIElement& element : UIElements) {
    if (Engine::Canvas* canvas = FindRootCanvasOf(*element.NavigationHandler())) {
      auto group = std::find_if(byCanvas.begin(), byCanvas.end(),
                                [canvas](const auto& g) { return g.first == canvas; });
      if (group == byCanvas.end()) {
        byCanvas.emplace_back(canvas, std::vector<UIElement*>{});
        group = byCanvas.end() - 1;
        group->second.reserve(2);
      }
      group->second.push_back(&element);
    }
    _uiElementsDictionary[element.Type()] = &element;  // a later element of a type replaces an earlier one
  }
  for (auto& [canvas, elements] : byCanvas) {
    _canvases.push_back(std::make_unique<UIElementCanvas>(canvas, std::move(elements)));
    for (UIElement* element : _canvases.back()->UIElements)
      element->Initialize(_canvases.back().get());
  }
}

Engine::Canvas* UIModule::FindRootCanvasOf(const Engine::Component& component) {
  Engine::Canvas* root = nullptr;
  for (const Engine::Node* n = &component.GetSceneObject().GetNode(); n; n = n->Parent()) {
    if (auto* canvas = n->GetSceneObject().GetComponent<Engine::Canvas>()) root = canvas;
  }
  return root;
}

// PENDING(interface): the show and hide actions of each type (buttons, analytics, result menus).
void UIModule::Show(UIElementType target, float duration, float delay, float autoHideInSeconds) {
  if (delay > 0) {
    AnimationSystem<UIElementSetVisibilityJob>::NewAnimation()->Initialize(target, true, delay, duration,
                                                                           autoHideInSeconds);
    return;
  }
  const auto found = _uiElementsDictionary.find(target);
  if (found == _uiElementsDictionary.end()) return;
  found->second->Show(duration);
  if (autoHideInSeconds > 0) Hide(target, duration, autoHideInSeconds);
  if (OnUIElementShown) OnUIElementShown(target);
}

void UIModule::Hide(UIElementType target, float duration, float delay) {
  if (delay > 0) {
    AnimationSystem<UIElementSetVisibilityJob>::NewAnimation()->Initialize(target, false, delay, duration, 0);
    return;
  }
  const auto found = _uiElementsDictionary.find(target);
  if (found == _uiElementsDictionary.end() || !found->second->IsVisible()) return;
  found->second->Hide(duration);
}

bool UIModule::IsVisible(UIElementType target) const {
  const auto found = _uiElementsDictionary.find(target);
  return found != _uiElementsDictionary.end() && found->second->IsVisible();
}

template <size_t N>
void UIModule::HideGroup(const std::array<UIElementType, N>& group, float duration) {
  for (UIElementType type : group)
    Hide(type, duration, 0);
}

void UIModule::HideAllHUDElements(float duration) {
  HideGroup(UIElement::UI_HUD_ELEMENTS, duration);
}
void UIModule::HideAllTutorials(float duration) {
  HideGroup(UIElement::UI_TUTORIALS, duration);
}
void UIModule::HideAllMenus(float duration) {
  HideGroup(UIElement::UI_MENUS, duration);
}
void UIModule::HideAllUIElements(float duration) {
  HideAllHUDElements(duration);
  HideAllTutorials(duration);
  HideAllMenus(duration);
}

// PENDING(interface): menus, celebration particles and flying coins.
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
  r.Component<UIModule>("UIModule")
      .Field("FadeOverlay", &UIModule::FadeOverlay)
      .Field("UIElements", &UIModule::UIElements);
}

}  // namespace KelTemplateNamespace
