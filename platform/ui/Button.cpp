#include "platform/ui/Button.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/FadeGroup.h"

namespace Engine {

bool Button::IsInteractable() const {
  return interactable && FadeGroup::InteractableAt(GetSceneObject());
}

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
  SetPressed(false);
  _inside = false;
  if (Graphic* g = Target()) g->SetTint(Color::White());
}

void Button::LateUpdate() {
  if (CurrentState() != _applied) Apply();
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Button::Apply() {
  _applied = CurrentState();
  Graphic* g = Target();
  if (!g) return;
  switch (_applied) {
    case State::Normal:
      g->SetTint(normalColor);
      break;
    case State::Highlighted:
      g->SetTint(highlightedColor);
      break;
    case State::Pressed:
      g->SetTint(pressedColor);
      break;
    case State::Disabled:
      g->SetTint(disabledColor);
      break;
  }
}

void Button::SetPressed(bool pressed) {
  if (pressed != _pressed && pressedScale != 1) {
    Node& node = GetNode();
    if (pressed) {
      _scaleBeforePress = node.LocalScale();
      node.SetLocalScale(_scaleBeforePress * pressedScale);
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
      .Field("interactable", &Button::interactable)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("highlightedColor", &Button::highlightedColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("pressedScale", &Button::pressedScale);
}

}  // namespace Engine
