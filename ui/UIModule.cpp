/*
 * Addresses interface elements by type: Awake builds a table from type to element and groups the
 * elements by root canvas, and Show and Hide look the target up there. Both pass the visual work
 * to UIElement and then run the actions tied to that type, such as telling the shop it opens or
 * stopping a countdown. A positive delay turns the request into a job that calls the same method
 * again with no delay once its time is up. The group methods reduce to single hides, and
 * RegisterType describes the module and its helper types to the data loader.
 */
#include "ui/UIModule.h"

#include <algorithm>
#include <utility>

#include "core/AnimationSystem.h"
#include "core/KelBehaviour.h"
#include "core/KelTemplate.h"
#include "platform/loop/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Trace.h"
#include "platform/ui/Canvas.h"
#include "services/AnalyticsModule.h"
#include "ui/CurrencyIconHolder.h"
#include "ui/FPSDisplay.h"
#include "ui/NotchCompensator.h"
#include "ui/UIElement.h"

namespace KelTemplateNamespace {

UIModule::UIModule() {
  // Only avoids early rehashing; the table still grows past this number when more types are
  // present.
  uiElementsDictionary.reserve(16);
}

void UIModule::UIElementSetVisibilityJob::Initialize(UIElementType type, bool shouldShow, float delay,
                                                     float duration, float autoHideInSeconds) {
  _type = type;
  _shouldShow = shouldShow;
  _t = delay;
  _duration = duration;
  _autoHideInSeconds = autoHideInSeconds;
}

// Counts the delay down, then repeats the request with a delay of 0, which makes Show or Hide act
// at once instead of queueing another job.
bool UIModule::UIElementSetVisibilityJob::Execute(float deltaTime) {
  _t -= deltaTime;
  if (_t > 0) return true;
  // The module is looked up when the delay ends rather than stored in the job, so a request that
  // outlives the module just finishes.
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
      // The last element fills the gap and the index stays put, so the moved element is checked as
      // well. A list of A, empty, B, C becomes A, C, B: dropping an element can change the order.
      UIElements[i] = std::move(UIElements[n - 1]);
      --n;
      continue;
    }
    ++i;
  }
  UIElements.resize(n);  // before taking addresses: the elements stay where they are from here on
  for (UIElement& element : UIElements) {
    if (Engine::Canvas* canvas = FindRootCanvasOf(*element.NavigationHandler())) {
      // A linear search over the pairs keeps the canvases in first-met order, which a hash table
      // would not.
      auto group = std::find_if(byCanvas.begin(), byCanvas.end(),
                                [canvas](const auto& g) { return g.first == canvas; });
      if (group == byCanvas.end()) {
        byCanvas.emplace_back(canvas, std::vector<UIElement*>{});
        group = byCanvas.end() - 1;
        group->second.reserve(2);
      }
      group->second.push_back(&element);
    }
    // Elements without a canvas are entered too, so Show and Hide reach them. A replaced element
    // stays in its canvas's group and is hidden below, but can no longer be found by type.
    uiElementsDictionary[element.Type()] = &element;  // a later element of a type replaces an earlier one
  }
  for (auto& [canvas, elements] : byCanvas) {
    // Each group is held by pointer, so the address handed to its elements stays valid while the
    // _canvases list grows.
    _canvases.push_back(std::make_unique<UIElementCanvas>(canvas, std::move(elements)));
    // Initialize hides each element at once, which also switches the canvas off, since no element
    // of the group is left visible.
    for (UIElement* element : _canvases.back()->UIElements)
      element->Initialize(_canvases.back().get());
  }
  PrepareSpawnedCoins();
  WireMenuButtons();
  WireResultMenuButtons();
  WireProgressButtons();
}

// Walks from the component's own node to the top and lets each canvas found replace the one
// before, so nested canvases resolve to the outermost. Returns null when there is none on the way.
Engine::Canvas* UIModule::FindRootCanvasOf(const Engine::Component& component) {
  Engine::Canvas* root = nullptr;
  for (const Engine::Node* n = &component.GetSceneObject().GetNode(); n; n = n->Parent()) {
    if (auto* canvas = n->GetSceneObject().GetComponent<Engine::Canvas>()) root = canvas;
  }
  return root;
}

// The auto-hide time counts from the moment the show takes effect, not from the request: a delay
// of 2 and an auto-hide of 3 start the hide about 5 seconds after the call. A type that is not in
// the table is ignored, without actions or callback.
void UIModule::Show(UIElementType target, float duration, float delay, float autoHideInSeconds) {
  if (delay > 0) {
    AnimationSystem<UIElementSetVisibilityJob>::NewAnimation()->Initialize(target, true, delay, duration,
                                                                           autoHideInSeconds);
    return;
  }
  const auto found = uiElementsDictionary.find(target);
  if (found == uiElementsDictionary.end()) return;
  // Has to be read before the call below raises the flag; it keeps repeated shows of a visible
  // element out of the trace.
  const bool wasVisible = found->second->IsVisible();
  found->second->Show(duration);
  if (!wasVisible) TraceVisibility("show", target);
  RunShowActions(target);  // also when it was visible already: a second show opens the shop again
  // Queues a delayed hide that reuses the show's duration, so the element leaves with the same
  // timing it came with. Zero or less means it stays until hidden by another call.
  if (autoHideInSeconds > 0) Hide(target, duration, autoHideInSeconds);
  // Runs last, so the listener finds the element switched on and its show actions done.
  if (OnUIElementShown) OnUIElementShown(target);
}

// With a delay, visibility is tested when the time is up, so an element that is hidden now but
// shown in the meantime is still hidden then.
void UIModule::Hide(UIElementType target, float duration, float delay) {
  if (delay > 0) {
    AnimationSystem<UIElementSetVisibilityJob>::NewAnimation()->Initialize(target, false, delay, duration, 0);
    return;
  }
  const auto found = uiElementsDictionary.find(target);
  // An element already hidden stops here, so its hide actions run once per change from visible to
  // hidden, and the group methods can call this for every member.
  if (found == uiElementsDictionary.end() || !found->second->IsVisible()) return;
  found->second->Hide(duration);
  TraceVisibility("hide", target);
  RunHideActions(target);
}

void UIModule::RunShowActions(UIElementType target) {
  switch (target) {
    case UIElementType::MainMenu:
      ShowMainMenuActions();
      break;
    case UIElementType::LevelFailedMenu:
      ShowLevelFailedMenuActions();
      break;
    case UIElementType::LevelCompletedMenu:
      ShowLevelCompletedMenuActions();
      break;
    case UIElementType::BonusLevelRewardMenu:
      ShowBonusLevelRewardMenuActions();
      break;
    case UIElementType::ShopMenu:
      // Opening is reported to the shop before the analytics event, and the event goes out even
      // when there is no shop module to tell.
      if (IShopMenu* shop = ShopScreen()) shop->OnShopOpening();
      SendOpenMenuEvent("shop");
      break;
    case UIElementType::GalleryMenu:
      if (IGalleryMenu* gallery = GalleryScreen()) gallery->OnGalleryOpening();
      SendOpenMenuEvent("gallery");
      break;
    case UIElementType::TopRestartButton:
      // Showing the button makes it clickable again, whatever state it was left in while hidden.
      if (topRestartLevelButton) topRestartLevelButton->Interactable = true;
      break;
    case UIElementType::TopSkipLevelButton:
      if (topSkipLevelButton) topSkipLevelButton->Interactable = true;
      break;
    default:
      break;
  }
}

void UIModule::RunHideActions(UIElementType target) {
  switch (target) {
    case UIElementType::Dialog:
      // Both actions are released as soon as the hide starts, even if the dialog is still fading.
      // Code that wants to run one after hiding the dialog has to copy it out first.
      dialogYesButtonAction = nullptr;
      dialogNoButtonAction = nullptr;
      break;
    case UIElementType::LevelFailedMenu:
      StopLevelFailedCountdown();
      break;
    case UIElementType::ShopMenu:
      // Called at the start of the hide, so the shop's closing work overlaps with the menu's fade
      // or animation.
      if (IShopMenu* shop = ShopScreen()) shop->OnShopClosing();
      break;
    default:
      break;
  }
}

void UIModule::SendOpenMenuEvent(const char* menu) const {
  AnalyticsModule* analytics = KelTemplate::Analytics();
  if (!analytics) return;
  const IGalleryMenu* gallery = GalleryScreen();
  // The event carries the gallery's active level index, or 0 when no gallery module is present.
  analytics->CustomEvent("open_menu", gallery ? gallery->ActiveLevelIndex() : 0, {{"menu", menu}});
}

void UIModule::TraceVisibility(const char* kind, UIElementType target) {
  Engine::Trace& trace = Engine::World::Current().GetTrace();
  // The check comes first so that no record is built while tracing is off.
  if (trace.Enabled()) trace.Write(kind, {{"type", UIElementTypeName(target)}});
}

// Reports what was last requested: false as soon as a hide begins, though the element may still be
// fading out, and false while a delayed show is waiting. A type that is not in the table also
// gives false.
bool UIModule::IsVisible(UIElementType target) const {
  const auto found = uiElementsDictionary.find(target);
  return found != uiElementsDictionary.end() && found->second->IsVisible();
}

// The hides start in the same call, in the array's order. Delayed shows still waiting in their
// jobs are not touched and take effect later.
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
// The three groups together hold all 17 types of the element table, so a new type has to join one
// of them to be reached here. FadeOverlay is a separate field and is left alone.
void UIModule::HideAllUIElements(float duration) {
  HideAllHUDElements(duration);
  HideAllTutorials(duration);
  HideAllMenus(duration);
}

void UIModule::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  std::vector<std::pair<std::string, int>> elementTypes;
  // The names come from the same table as the enumeration, so a type added there becomes readable
  // from data without a change here.
  for (const UIElementTypeEntry& entry : UI_ELEMENT_TYPES)
    elementTypes.emplace_back(entry.Name, static_cast<int>(entry.Type));
  r.Enum<UIElementType>("UIElementType", std::move(elementTypes));
  // These names and numbers are written by hand, unlike the element types above, so a change to
  // one of the three menu enumerations has to be repeated here.
  r.Enum<LevelCompleteMenu>("UIModule.LevelCompleteMenu",
                            {{"ShowButtons", 0}, {"ShowTextThenFadeOut", 1}, {"DirectFadeOut", 2}});
  r.Enum<LevelFailedMenu>("UIModule.LevelFailedMenu", {{"RestartOnly", 0}, {"AllowSkip", 1}});
  r.Enum<BonusLevelRewardMenu>("UIModule.BonusLevelRewardMenu",
                               {{"RotatingStick", 0}, {"PredefinedMultiplier", 1}});
  UIElement::RegisterType();
  ParticlesHolder::RegisterType();
  PointerEventListener::RegisterType();
  NotchCompensator::RegisterType();
  FPSDisplay::RegisterType();
  SpawnedCoin::RegisterType();
  CurrencyIconHolder::RegisterType();
  // Data keys are the member names: each object a field refers to is named after its field.
  r.Component<UIModule>("UIModule")
      .Field("FadeOverlay", &UIModule::FadeOverlay)
      .Field("UIElements", &UIModule::UIElements)
      // main menu, settings, top bar, HUD texts, dialog
      .Field("topCurrentLevelText", &UIModule::topCurrentLevelText)
      .Field("topRestartLevelButton", &UIModule::topRestartLevelButton)
      .Field("topSkipLevelButton", &UIModule::topSkipLevelButton)
      .Field("settingsPanel", &UIModule::settingsPanel)
      .Field("startLevelButton", &UIModule::startLevelButton)
      .Field("galleryButton", &UIModule::galleryButton)
      .Field("shopButton", &UIModule::shopButton)
      .Field("settingsButton", &UIModule::settingsButton)
      .Field("settingsVibrationButton", &UIModule::settingsVibrationButton)
      .Field("settingsSoundButton", &UIModule::settingsSoundButton)
      .Field("swipeTutorialText", &UIModule::swipeTutorialText)
      .Field("tapToDoStuffTutorialText", &UIModule::tapToDoStuffTutorialText)
      .Field("calloutText", &UIModule::calloutText)
      .Field("dialogLabel", &UIModule::dialogLabel)
      .Field("dialogNoButton", &UIModule::dialogNoButton)
      .Field("dialogYesButton", &UIModule::dialogYesButton)
      // result menus
      .Field("m_levelCompleteMenuType", &UIModule::m_levelCompleteMenuType)
      .Field("m_levelFailedMenuType", &UIModule::m_levelFailedMenuType)
      .Field("m_bonusLevelRewardMenuType", &UIModule::m_bonusLevelRewardMenuType)
      .Field("m_bonusLevelRewardAmount", &UIModule::m_bonusLevelRewardAmount)
      .Field("m_bonusLevelRewardV2Multiplier", &UIModule::m_bonusLevelRewardV2Multiplier)
      .Field("levelCompletedRestartButton", &UIModule::levelCompletedRestartButton)
      .Field("levelCompletedNextLevelButton", &UIModule::levelCompletedNextLevelButton)
      .Field("levelCompletedText", &UIModule::levelCompletedText)
      .Field("levelFailedRestartOnlyModeAnim", &UIModule::levelFailedRestartOnlyModeAnim)
      .Field("levelFailedAllowSkipModeAnim", &UIModule::levelFailedAllowSkipModeAnim)
      .Field("levelFailedRestartButton", &UIModule::levelFailedRestartButton)
      .Field("levelFailedRestartButtonRewarded", &UIModule::levelFailedRestartButtonRewarded)
      .Field("levelFailedContinueButton", &UIModule::levelFailedContinueButton)
      .Field("levelFailedCountdown", &UIModule::levelFailedCountdown)
      .Field("levelFailedCountdownOutline", &UIModule::levelFailedCountdownOutline)
      .Field("bonusLevelRewardV1", &UIModule::bonusLevelRewardV1)
      .Field("bonusLevelRewardV2", &UIModule::bonusLevelRewardV2)
      .Field("bonusLevelRewardV1Amount", &UIModule::bonusLevelRewardV1Amount)
      .Field("bonusLevelRewardV2Amount", &UIModule::bonusLevelRewardV2Amount)
      .Field("bonusLevelRewardV2ClaimText", &UIModule::bonusLevelRewardV2ClaimText)
      .Field("bonusLevelRewardV1AdButton", &UIModule::bonusLevelRewardV1AdButton)
      .Field("bonusLevelRewardV2AdButton", &UIModule::bonusLevelRewardV2AdButton)
      .Field("bonusLevelRewardV1ContinueButton", &UIModule::bonusLevelRewardV1ContinueButton)
      .Field("bonusLevelRewardV2ContinueButton", &UIModule::bonusLevelRewardV2ContinueButton)
      .Field("bonusLevelRewardBarStick", &UIModule::bonusLevelRewardBarStick)
      .Field("bonusLevelRewardBarStickAngles", &UIModule::bonusLevelRewardBarStickAngles)
      .Field("celebrationParticles", &UIModule::celebrationParticles)
      .Field("celebrationParticlesRoot", &UIModule::celebrationParticlesRoot)
      // coins
      .Field("totalCoinsText", &UIModule::totalCoinsText)
      .Field("mainMenuCoinsText", &UIModule::mainMenuCoinsText)
      .Field("totalCoinsTextAnim", &UIModule::totalCoinsTextAnim)
      .Field("collectedCoinsScaleCurve", &UIModule::collectedCoinsScaleCurve)
      .Field("spawnedCoinTemplate", &UIModule::spawnedCoinTemplate)
      .Field("spawnedCoinParent", &UIModule::spawnedCoinParent)
      // progress bar and next-unlock panel
      .Field("currentStageText", &UIModule::currentStageText)
      .Field("nextStageText", &UIModule::nextStageText)
      .Field("progressbarSlots", &UIModule::progressbarSlots)
      .Field("progressbarInactive", &UIModule::progressbarInactive)
      .Field("progressbarInactiveBonus", &UIModule::progressbarInactiveBonus)
      .Field("progressbarActive", &UIModule::progressbarActive)
      .Field("nextUnlockIcon", &UIModule::nextUnlockIcon)
      .Field("nextUnlockProgress", &UIModule::nextUnlockProgress)
      .Field("nextUnlockProgressText", &UIModule::nextUnlockProgressText)
      .Field("nextUnlockUnlockedAnim", &UIModule::nextUnlockUnlockedAnim)
      .Field("nextUnlockLockIcon", &UIModule::nextUnlockLockIcon)
      .Field("nextUnlockEquipButton", &UIModule::nextUnlockEquipButton);
}

// The root returns an untyped component, so this casts across to the interface it may implement.
// The result is null both without a module and with one that does not implement IShopMenu, so
// callers test it before use.
IShopMenu* UIModule::ShopScreen() {
  return dynamic_cast<IShopMenu*>(KelTemplate::ShopComponent());
}

// Works like ShopScreen, with the same null result to test for.
IGalleryMenu* UIModule::GalleryScreen() {
  return dynamic_cast<IGalleryMenu*>(KelTemplate::GalleryComponent());
}

}  // namespace KelTemplateNamespace
