#pragma once
// A one-time gameplay hint: shown when a level starts (StartOnAwake) or when a controller asks, and
// hidden by the player's first press after a grace second (real time, so it works while the game
// is paused). The settings store remembers per hint name that it was shown, from the moment it was
// shown; two hints of one name share that memory.
//
// The hint is an object of the level scene (UI), the interface's swipe or tap hint element
// (m_useInterfaceElement, with an optional label), or both.

#include <cstdint>
#include <string>

#include "platform/loop/Routine.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

enum class UIElementType : int32_t;  // ui/UIElementType.h

class Tutorial : public Engine::Component {
 public:
  static constexpr const char* SETTINGS_KEY_PREFIX = "TUTORIAL_";
  static constexpr float GRACE_SECONDS = 1;  // a press this soon after showing leaves the hint up

  // editor-set
  Engine::Ref<Engine::SceneObject> UI;  // the hint's object; its active flag is the hint's visibility
  bool StartOnAwake = false;            // shown by the level flow's start
  std::string NameForSave = "GAMEPLAY";
  bool MouseButtonDownChecker = true;  // hidden by the next press after the grace second
  bool ShowAlways = false;             // shown on every Show, not once per installation

  Tutorial();

  std::string SettingsKey() const { return SETTINGS_KEY_PREFIX + NameForSave; }
  bool IsItShown() const;
  bool IsVisible() const;

  void Show();
  void Hide();
  void SaveAsShown();

  static void RegisterType();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Routine PressChecker();
  void SetVisible(bool visible);

  // editor-set: the interface's hint element shown with (or instead of) UI
  bool m_useInterfaceElement = false;
  UIElementType m_interfaceElement;  // the swipe hint unless set
  std::string m_label;               // the element's text; empty: the element keeps its own

  Engine::RoutineHandle _pressChecker;
};
