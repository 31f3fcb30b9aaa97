/*
 * Shows and hides a hint through one switch, SetVisible, which keeps the scene object and the
 * interface element in step. Enabling hides the hint and may subscribe Show to the level's start.
 * Show consults the settings store, makes the hint visible, starts the routine that waits for a
 * press, and records the hint as shown.
 */
#include "gameplay/Tutorial.h"

#include "core/KelTemplate.h"
#include "gameplay/GameManager.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/storage/Settings.h"
#include "ui/UIElementType.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;

// Set here because the header only forward-declares the enum, so its enumerators have no names
// there.
Tutorial::Tutorial() : m_interfaceElement(UIElementType::SwipeTutorial) {}

bool Tutorial::IsItShown() const {
  return Engine::Settings::Current().GetInt(SettingsKey()) != 0;
}

bool Tutorial::IsVisible() const {
  if (UI && UI->ActiveSelf()) return true;
  const UIModule* ui = m_useInterfaceElement ? KelTemplate::UI() : nullptr;
  return ui && ui->IsVisible(m_interfaceElement);
}

void Tutorial::OnEnable() {
  // Runs before the StartOnAwake test, so a hint left active in the scene also starts hidden when
  // a controller is to show it.
  Hide();
  if (!StartOnAwake) return;
  if (GameManager* level = GameManager::Instance()) {
    level->GameStartedEvent.Add(this, &Tutorial::Show);
  } else {
    Engine::Log::Warning("Tutorial '" + GetSceneObject().Name() +
                         "': starts with the level but the scene has no GameManager; it is never shown");
  }
}

void Tutorial::OnDisable() {
  if (!StartOnAwake) return;
  if (GameManager* level = GameManager::Instance()) level->GameStartedEvent.Remove(this, &Tutorial::Show);
}

void Tutorial::Show() {
  if (IsItShown() && !ShowAlways) return;
  SetVisible(true);
  if (MouseButtonDownChecker) {
    StopRoutine(_pressChecker);  // a hint shown again restarts its grace second
    _pressChecker = StartRoutine(PressChecker());
  }
  SaveAsShown();  // saved with the store's next save
}

void Tutorial::Hide() {
  SetVisible(false);
}

void Tutorial::SaveAsShown() {
  Engine::Settings::Current().SetInt(SettingsKey(), 1);
}

void Tutorial::SetVisible(bool visible) {
  if (UI && UI->ActiveSelf() != visible) UI->SetActive(visible);
  UIModule* ui = m_useInterfaceElement ? KelTemplate::UI() : nullptr;
  if (!ui) return;
  if (visible) {
    // The label goes in before the element is shown. Other element types ignore m_label.
    if (!m_label.empty() && m_interfaceElement == UIElementType::SwipeTutorial)
      ui->SetSwipeTutorialLabel(m_label);
    if (!m_label.empty() && m_interfaceElement == UIElementType::TapToDoStuffTutorial)
      ui->SetTapToDoStuffTutorialLabel(m_label);
    ui->Show(m_interfaceElement);
  } else {
    ui->Hide(m_interfaceElement);
  }
}

Engine::Routine Tutorial::PressChecker() {
  // Shown at 10.0 s, the hint ignores a press at 10.4 and goes at one at 11.2. Early presses
  // aren't remembered.
  const float deadline = Engine::Time::RealtimeSinceStartup() + GRACE_SECONDS;
  // Checked again every frame, so the routine also ends when something else has hidden the hint.
  while (IsVisible()) {
    if (Engine::Time::RealtimeSinceStartup() < deadline || !Engine::Input::Current().PointerWentDown()) {
      co_await Engine::NextFrame{};
      continue;
    }
    Hide();
  }
}

void Tutorial::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<Tutorial>("Tutorial")
      .Field("UI", &Tutorial::UI)
      .Field("StartOnAwake", &Tutorial::StartOnAwake)
      .Field("NameForSave", &Tutorial::NameForSave)
      .Field("MouseButtonDownChecker", &Tutorial::MouseButtonDownChecker)
      .Field("ShowAlways", &Tutorial::ShowAlways)
      .Field("m_useInterfaceElement", &Tutorial::m_useInterfaceElement)
      .Field("m_interfaceElement", &Tutorial::m_interfaceElement)
      .Field("m_label", &Tutorial::m_label);
}
