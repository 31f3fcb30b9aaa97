/*
 * Derives one of four states from pointer events, the button's own flag and the fade groups, and
 * shows it as a tint. The pointer handlers maintain `_pressed` and `_inside`, CurrentState
 * combines them, and Apply records the result in `_applied` and tints the target. LateUpdate
 * compares the two states to catch changes that arrive without a pointer event.
 */
#include "platform/ui/Button.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/FadeGroup.h"

namespace Engine {

bool Button::IsInteractable() const {
  return Interactable && FadeGroup::InteractableAt(GetSceneObject());
}

// The order sets the priority: disabled beats everything. A press dragged off the button shows as
// normal, and as pressed again on return, because `_pressed` stays set until release.
Button::State Button::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (_pressed && _inside) return State::Pressed;
  if (_inside) return State::Highlighted;
  return State::Normal;
}

void Button::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) SetPressed(true);
}

void Button::OnPointerUp(const PointerEventData&) {
  // Not tied to IsInteractable, so a button disabled while held still gets its scale back.
  SetPressed(false);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) OnClick();
}

void Button::OnPointerEnter(const PointerEventData&) {
  _inside = true;
  Apply();
}

void Button::OnPointerExit(const PointerEventData&) {
  _inside = false;
  Apply();
}

void Button::OnEnable() {
  Apply();
}

void Button::OnDisable() {
  // This has to come before the white tint, because SetPressed calls Apply, which would tint the
  // graphic again.
  SetPressed(false);
  _inside = false;
  if (Graphic* g = Target()) g->SetTint(Color::White());
}

void Button::LateUpdate() {
  if (CurrentState() != _applied) Apply();
}

Graphic* Button::Target() const {
  if (Graphic* g = TargetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Button::Apply() {
  _applied = CurrentState();
  Graphic* g = Target();
  if (!g) return;
  switch (_applied) {
    case State::Normal:
      g->SetTint(NormalColor);
      break;
    case State::Highlighted:
      g->SetTint(HighlightedColor);
      break;
    case State::Pressed:
      g->SetTint(PressedColor);
      break;
    case State::Disabled:
      g->SetTint(DisabledColor);
      break;
  }
}

void Button::SetPressed(bool pressed) {
  // Only a real change touches the scale; a repeated press would otherwise save the shrunken scale
  // as the original. With scale 2 and PressedScale 0.9, a press gives 1.8 and the release restores
  // 2.
  if (pressed != _pressed && PressedScale != 1) {
    Node& node = GetNode();
    if (pressed) {
      _scaleBeforePress = node.LocalScale();
      node.SetLocalScale(_scaleBeforePress * PressedScale);
    } else {
      node.SetLocalScale(_scaleBeforePress);
    }
  }
  _pressed = pressed;
  Apply();
}

void Button::RegisterType() {
  TypeRegistry::Instance()
      .Component<Button>("Button")
      .Field("interactable", &Button::Interactable)
      .Field("targetGraphic", &Button::TargetGraphic)
      .Field("normalColor", &Button::NormalColor)
      .Field("highlightedColor", &Button::HighlightedColor)
      .Field("pressedColor", &Button::PressedColor)
      .Field("disabledColor", &Button::DisabledColor)
      .Field("pressedScale", &Button::PressedScale)
      .Field("clickOnBack", &Button::ClickOnBack);
}

}  // namespace Engine
