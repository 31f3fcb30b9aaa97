#pragma once
// A clickable interface element. It tints its target graphic by state (normal, highlighted while
// a pointer is over it, pressed while a pointer holds it and is over it, disabled while not
// interactable) and raises OnClick when a press and its release both land on it with no drag in
// between. The tint is the graphic's run-time tint, so its own colour stays free for other code.

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/object/Event.h"
#include "platform/object/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"

namespace Engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool Interactable = true;
  Ref<Graphic> TargetGraphic;  // tinted by state; empty: the graphic on the button's own object
  Color NormalColor = Color::White();
  Color HighlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color PressedColor{0.78f, 0.78f, 0.78f, 1};
  Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float PressedScale = 1;  // node scale factor while pressed; 1: no change
  // A back press (the phone's back key, Escape) clicks the top-most such button that can be clicked:
  // the close button of the open screen, a dialog's "no".
  bool ClickOnBack = false;

  Event<> OnClick;

  // The button's own flag and every fade group above it.
  bool IsInteractable() const;
  State CurrentState() const;

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;
  void OnPointerEnter(const PointerEventData& event) override;
  void OnPointerExit(const PointerEventData& event) override;

  static void RegisterType();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Follows changes of `interactable` and of the fade groups made by code during the frame.
  void LateUpdate() override;

 private:
  Graphic* Target() const;
  void Apply();
  void SetPressed(bool pressed);

  bool _pressed = false;
  bool _inside = false;
  State _applied = State::Normal;
  Vector3 _scaleBeforePress;
};

}  // namespace Engine
