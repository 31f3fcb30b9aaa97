// The interface module's main menu with its settings panel, the HUD's top bar and texts, and the
// yes/no dialog.

#include <utility>

#include "core/KelTemplate.h"
#include "core/PooledWaits.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"
#include "services/AudioModule.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

namespace {

using ButtonState = AudioModule::ButtonState;

// Without an audio module the click is silently skipped, so the handlers below call this
// unconditionally.
void PlayClick(ButtonState state) {
  if (AudioModule* audio = KelTemplate::Audio()) audio->PlayButtonClickAudio(state);
}

void SetInteractable(const Engine::Ref<Engine::Button>& button, bool interactable) {
  if (button) button->Interactable = interactable;
}

// An unset callback counts as a refusal. Calling this runs the callback with its side effects, so
// handlers put it after their own checks and call it once per click.
bool Accepts(const UIModule::ButtonClickDelegate& callback) {
  return callback && callback();
}

// Every channel, opacity too, so an off toggle reads as greyed out.
Engine::Color ToggleColor(bool on) {
  const float v = on ? 1.0f : 0.785f;
  return {v, v, v, v};
}

void SetText(const Engine::Ref<Engine::TextLabel>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// A missing label reads the same as an empty one.
std::string TextOf(const Engine::Ref<Engine::TextLabel>& label) {
  return label ? label->Text() : std::string();
}

}  // namespace

// Absent buttons are skipped, which is why the click handlers of the start, restart and skip
// buttons can dereference their own button without a null check.
void UIModule::WireMenuButtons() {
  auto wire = [this](const Engine::Ref<Engine::Button>& button, void (UIModule::*handler)()) {
    if (button) button->OnClick.Add(this, handler);
  };
  wire(startLevelButton, &UIModule::OnStartLevelClicked);
  wire(settingsButton, &UIModule::OnSettingsClicked);
  wire(settingsVibrationButton, &UIModule::OnSettingsVibrationClicked);
  wire(settingsSoundButton, &UIModule::OnSettingsSoundClicked);
  wire(galleryButton, &UIModule::OnGalleryClicked);
  wire(shopButton, &UIModule::OnShopClicked);
  wire(topRestartLevelButton, &UIModule::OnTopRestartClicked);
  wire(topSkipLevelButton, &UIModule::OnTopSkipClicked);
  // The visibility check sits in these two lambdas, not in OnDialogButtonClicked, so a direct call
  // of that method goes ahead even when the dialog is not showing.
  if (dialogNoButton)
    dialogNoButton->OnClick.Add([this] {
      if (IsVisible(UIElementType::Dialog)) OnDialogButtonClicked(false);
    });
  if (dialogYesButton)
    dialogYesButton->OnClick.Add([this] {
      if (IsVisible(UIElementType::Dialog)) OnDialogButtonClicked(true);
    });

  // The images are looked up once and kept, because the toggle handlers recolour them on each
  // click. The starting colour comes from the current setting; the sound toggle keeps its existing
  // colour if there is no audio module yet.
  if (settingsVibrationButton) {
    settingsVibrationImage = settingsVibrationButton->GetComponent<Engine::Image>();
    if (settingsVibrationImage)
      settingsVibrationImage->Color = ToggleColor(Engine::Haptics::Current().VibrationEnabled());
  }
  if (settingsSoundButton) {
    settingsSoundImage = settingsSoundButton->GetComponent<Engine::Image>();
    AudioModule* audio = KelTemplate::Audio();
    if (settingsSoundImage && audio) settingsSoundImage->Color = ToggleColor(audio->AudioEnabled());
  }
}

// Undoes the lock that OnStartLevelClicked puts on the three menu buttons.
void UIModule::ShowMainMenuActions() {
  SetInteractable(startLevelButton, true);
  SetInteractable(galleryButton, true);
  SetInteractable(shopButton, true);
  if (settingsButton && settingsPanel) {
    // The flag and the scale must change together: if the flag stayed true over a closed panel,
    // the next settings click would flip it to false and appear to do nothing.
    settingsPanelVisible = false;
    settingsPanel->GetSceneObject().GetNode().SetLocalScale(
        {0, 0, 0});  // closed at once; a running tween goes on
  }
}

void UIModule::OnStartLevelClicked() {
  if (!IsVisible(UIElementType::MainMenu) || !startLevelButton->IsInteractable()) return;
  // A refused start returns here, leaving the buttons enabled and playing no click, so the player
  // can try again.
  if (!Accepts(StartLevelButtonClicked)) return;
  SetInteractable(startLevelButton, false);
  SetInteractable(galleryButton, false);
  SetInteractable(shopButton, false);
  PlayClick(ButtonState::Positive);
}

void UIModule::OnSettingsClicked() {
  settingsPanelVisible = !settingsPanelVisible;
  if (settingsPanel) {
    Engine::Node& node = settingsPanel->GetSceneObject().GetNode();
    // The previous scale tween is dropped first; otherwise a quick second click would leave an
    // opening and a closing tween both driving the same node.
    Engine::Tweens::Kill(&node);
    Engine::Tweens::DOScale(node, settingsPanelVisible ? 1.0f : 0.0f, 0.25f).SetUpdate(true);
  }
  PlayClick(ButtonState::Neutral);
}

void UIModule::OnSettingsVibrationClicked() {
  Engine::Haptics& haptics = Engine::Haptics::Current();
  const bool on = !haptics.VibrationEnabled();
  haptics.SetVibrationEnabled(on);
  if (settingsVibrationImage) settingsVibrationImage->Color = ToggleColor(on);
  PlayClick(on ? ButtonState::Positive : ButtonState::Negative);
}

void UIModule::OnSettingsSoundClicked() {
  AudioModule* audio = KelTemplate::Audio();
  if (!audio) return;
  const bool on = !audio->AudioEnabled();
  // The setting changes before the click is requested, so when sound is switched on the request
  // already finds audio enabled.
  audio->SetAudioEnabled(on);
  if (settingsSoundImage) settingsSoundImage->Color = ToggleColor(on);
  PlayClick(ButtonState::Positive);
}

void UIModule::OnGalleryClicked() {
  if (!IsVisible(UIElementType::MainMenu)) return;
  Hide(UIElementType::MainMenu);
  // The last argument is a delay: the gallery starts to appear a quarter of a second after the
  // main menu begins to hide.
  Show(UIElementType::GalleryMenu, UI_ELEMENTS_DEFAULT_TOGGLE_DURATION, 0.25f);
  PlayClick(ButtonState::Neutral);
}

void UIModule::OnShopClicked() {
  if (!IsVisible(UIElementType::MainMenu)) return;
  const IShopMenu* shop = ShopScreen();
  // A missing shop screen gives an empty name too, so it takes the same path as a shop that lives
  // in this scene as a menu.
  const std::string shopScene = shop ? shop->ShopScene() : std::string();
  if (shopScene.empty()) {
    Hide(UIElementType::MainMenu);
    Show(UIElementType::ShopMenu, UI_ELEMENTS_DEFAULT_TOGGLE_DURATION, 0.25f);
  } else {
    // Must be read before the fade, while the scene to come back to is still the active one.
    _shopPrecedingSceneIndex = Engine::SceneManager::Current().ActiveScene().BuildIndex();
    Hide(UIElementType::MainMenu, 0.25f);
    FadeToScene(shopScene, 0.25f);
  }
  PlayClick(ButtonState::Neutral);
}

// Unlike the skip handler, this starts no timed re-enable, so after an accepted restart both
// buttons stay disabled until other code enables them.
void UIModule::OnTopRestartClicked() {
  if (!topRestartLevelButton->IsInteractable() || !Accepts(RestartLevelButtonClicked)) return;
  SetInteractable(topRestartLevelButton, false);
  SetInteractable(topSkipLevelButton, false);
  PlayClick(ButtonState::Neutral);
}

void UIModule::OnTopSkipClicked() {
  if (!topSkipLevelButton->IsInteractable() || !Accepts(SkipLevelButtonClicked)) return;
  SetInteractable(topSkipLevelButton, false);
  SetInteractable(topRestartLevelButton, false);
  StartRoutine(ReEnableTopButtonsSequence());
  PlayClick(ButtonState::Positive);
}

// Waits two seconds of real time, so a paused game does not hold it up, then enables both buttons
// without checking who disabled them.
Engine::Routine UIModule::ReEnableTopButtonsSequence() {
  co_await PooledWaits::WaitRealtime(2);
  SetInteractable(topRestartLevelButton, true);
  SetInteractable(topSkipLevelButton, true);
}

// Either action may be empty; its button then just closes the dialog. A call while a dialog is up
// replaces its text and both answers.
void UIModule::ShowDialog(const std::string& label, std::function<void()> yesButtonAction,
                          std::function<void()> noButtonAction, float duration) {
  SetText(dialogLabel, label);
  dialogYesButtonAction = std::move(yesButtonAction);
  dialogNoButtonAction = std::move(noButtonAction);
  Show(UIElementType::Dialog, duration, 0, 0);
}

// The dialog starts hiding, which forgets both answers, before the chosen one runs: an answer can
// never run twice, and it may open another dialog.
void UIModule::OnDialogButtonClicked(bool yesButtonClicked) {
  // This has to be a copy: Hide clears the stored answers, and the action itself may store new
  // ones through ShowDialog while it is still running.
  std::function<void()> action = yesButtonClicked ? dialogYesButtonAction : dialogNoButtonAction;
  Hide(UIElementType::Dialog);
  if (action) action();
  PlayClick(ButtonState::Neutral);
}

// The label itself holds the text, with no second copy in the module, so what is set while the
// label is absent is lost and reads back as empty.
std::string UIModule::SwipeTutorialLabel() const {
  return TextOf(swipeTutorialText);
}
void UIModule::SetSwipeTutorialLabel(const std::string& text) {
  SetText(swipeTutorialText, text);
}
std::string UIModule::TapToDoStuffTutorialLabel() const {
  return TextOf(tapToDoStuffTutorialText);
}
void UIModule::SetTapToDoStuffTutorialLabel(const std::string& text) {
  SetText(tapToDoStuffTutorialText, text);
}
std::string UIModule::TopCurrentLevelLabel() const {
  return TextOf(topCurrentLevelText);
}
void UIModule::SetTopCurrentLevelLabel(const std::string& text) {
  SetText(topCurrentLevelText, text);
}
std::string UIModule::CalloutLabel() const {
  return TextOf(calloutText);
}
void UIModule::SetCalloutLabel(const std::string& text) {
  SetText(calloutText, text);
}

// Returns null when the element is not registered or its object has no rect, and callers must
// check for it. The lookup uses find because indexing would insert an empty entry for an unknown
// type.
Engine::ScreenRect* UIModule::TutorialRect(UIElementType type) const {
  const auto found = uiElementsDictionary.find(type);
  if (found == uiElementsDictionary.end()) return nullptr;
  return found->second->NavigationHandler()->GetComponent<Engine::ScreenRect>();
}

// A result of 0 can mean either a rect at height 0 or no rect at all.
float UIModule::SwipeTutorialYPosition() const {
  const Engine::ScreenRect* rect = TutorialRect(UIElementType::SwipeTutorial);
  return rect ? rect->AnchoredPosition.y : 0;
}
// Moves the whole tutorial element, not just its text, and leaves x as it was.
void UIModule::SetSwipeTutorialYPosition(float y) {
  if (Engine::ScreenRect* rect = TutorialRect(UIElementType::SwipeTutorial)) rect->AnchoredPosition.y = y;
}
float UIModule::TapToDoStuffTutorialYPosition() const {
  const Engine::ScreenRect* rect = TutorialRect(UIElementType::TapToDoStuffTutorial);
  return rect ? rect->AnchoredPosition.y : 0;
}
// Works on its own element's rect: setting 120 here leaves the swipe tutorial's height unchanged.
void UIModule::SetTapToDoStuffTutorialYPosition(float y) {
  if (Engine::ScreenRect* rect = TutorialRect(UIElementType::TapToDoStuffTutorial))
    rect->AnchoredPosition.y = y;
}

}  // namespace KelTemplateNamespace
