/*
 * Moves a content rectangle by writing its anchored position: from drags, from the glide or spring
 * after release, and from normalized positions. Limits are measured in screen pixels between the
 * view's and the content's rectangles, then divided by the parent's scale to get anchored units. A
 * drag is worked out from the place where it began, while the per-frame step samples the drag's
 * speed and, after release, spends it. OnBeginDrag has to come first, as it records the start that
 * OnDrag builds on.
 */
#include "platform/ui/ScrollView.h"

#include <cmath>

#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

namespace {

float& Axis(Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float Axis(const Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}

// The resistance of an over-pulled end: the further beyond, the less the content follows.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // The share grows from 0 towards 1, so the result stays below the view's size. In a view of 100,
  // a pull of 100 gives 1 - 1 / 1.55 and shows about 35; a pull of 200 shows about 52.
  const float share = 1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1);
  return share * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * deltaTime;
  // A cheap approximation of exp(-x). It stays between 0 and 1 for any positive step, so a long
  // frame does not make the spring blow up.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  if ((target - current > 0) == (result > target)) {  // never overshoot
    result = target;
    velocity = deltaTime > 0 ? (result - target) / deltaTime : 0;
  }
  return result;
}

}  // namespace

Rect ScrollView::ViewRectangle() const {
  if (const ScreenRect* view = Viewport.Get()) return view->ScreenRectangle();
  const auto* own = GetComponent<ScreenRect>();
  return own ? own->ScreenRectangle() : Rect();
}

// Shifts the content's present screen rectangle by the distance to `position`, so a place can be
// tested without moving the content. A disabled axis gives 0.
Vector2 ScrollView::OutOfRange(Vector2 position) const {
  const ScreenRect* content = Content.Get();
  if (!content) return {};
  const Rect view = ViewRectangle();
  const Vector2 scale = PixelsPerUnit();
  Rect shown = content->ScreenRectangle();
  shown.x += (position.x - content->AnchoredPosition.x) * scale.x;
  shown.y += (position.y - content->AnchoredPosition.y) * scale.y;
  Vector2 offset;  // pixels
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? Horizontal : Vertical)) continue;
    const float viewMin = Axis(view.Position(), axis), viewMax = viewMin + Axis(view.Size(), axis);
    const float min = Axis(shown.Position(), axis), max = min + Axis(shown.Size(), axis);
    // Content smaller than the view rests at the view's top (vertically) or left (horizontally).
    if (max - min < viewMax - viewMin) {
      Axis(offset, axis) = axis == 1 ? viewMax - max : viewMin - min;
    } else if (min > viewMin) {
      // With a view of 0..100 and content at 20..320 the offset is -20. Content at least as large
      // as the view cannot leave a gap at both ends, so one branch is enough.
      Axis(offset, axis) = viewMin - min;
    } else if (max < viewMax) {
      Axis(offset, axis) = viewMax - max;
    }
  }
  return {offset.x / scale.x, offset.y / scale.y};
}

Vector2 ScrollView::PixelsPerUnit() const {
  const ScreenRect* content = Content.Get();
  const Node* parent = content ? content->GetNode().Parent() : nullptr;
  const Vector3 scale = parent ? parent->LossyScale() : Vector3::One();
  // Callers divide by the result, so a zero scale is replaced by 1.
  return {scale.x != 0 ? std::fabs(scale.x) : 1.0f, scale.y != 0 ? std::fabs(scale.y) : 1.0f};
}

float ScrollView::NormalizedPosition(int axis) const {
  const ScreenRect* content = Content.Get();
  if (!content) return 0;
  const Rect view = ViewRectangle();
  const Rect shown = content->ScreenRectangle();
  const float viewMin = Axis(view.Position(), axis), min = Axis(shown.Position(), axis);
  const float hidden = Axis(shown.Size(), axis) - Axis(view.Size(), axis);
  if (hidden <= 0) return viewMin > min ? 1.0f : 0.0f;
  // View 0..100 and content -150..150 hide 200 pixels, 150 of them below: 0.75. Nothing is
  // clamped, so content pulled past an end reads below 0 or above 1.
  return (viewMin - min) / hidden;
}

void ScrollView::SetNormalizedPosition(int axis, float value) {
  ScreenRect* content = Content.Get();
  if (!content) return;
  const Rect view = ViewRectangle();
  const Rect shown = content->ScreenRectangle();
  const float hidden = Axis(shown.Size(), axis) - Axis(view.Size(), axis);
  if (hidden <= 0) return;  // all of it is in view: there is nowhere to scroll to
  // The inverse of NormalizedPosition: 0.75 of 200 hidden pixels puts the content's low edge 150
  // below the view's.
  const float wanted = Axis(view.Position(), axis) - Mathf::Clamp01(value) * hidden;
  Vector2 position = content->AnchoredPosition;
  Axis(position, axis) += (wanted - Axis(shown.Position(), axis)) / Axis(PixelsPerUnit(), axis);
  SetContentPosition(position);
  Axis(_velocity, axis) = 0;
  // Without this, a step during a drag would take the jump for pointer speed.
  _previousPosition = position;
}

float ScrollView::VerticalNormalizedPosition() const {
  return NormalizedPosition(1);
}
void ScrollView::SetVerticalNormalizedPosition(float value) {
  SetNormalizedPosition(1, value);
}
float ScrollView::HorizontalNormalizedPosition() const {
  return NormalizedPosition(0);
}
void ScrollView::SetHorizontalNormalizedPosition(float value) {
  SetNormalizedPosition(0, value);
}

// Drags, steps and normalized positions all write through here, so a disabled axis keeps its
// present value whatever they worked out.
void ScrollView::SetContentPosition(Vector2 position) {
  if (ScreenRect* content = Content.Get()) {
    if (!Horizontal) position.x = content->AnchoredPosition.x;
    if (!Vertical) position.y = content->AnchoredPosition.y;
    content->AnchoredPosition = position;
  }
}

void ScrollView::OnBeginDrag(const PointerEventData& event) {
  const ScreenRect* content = Content.Get();
  if (!content || !IsActiveAndEnabled()) return;
  _dragging = true;
  _velocity = {};
  _pointerStart = event.Position;
  _contentStart = content->AnchoredPosition;
  _previousPosition = _contentStart;
}

void ScrollView::OnDrag(const PointerEventData& event) {
  if (!_dragging || !Content) return;
  const Vector2 scale = PixelsPerUnit();
  // Measured from the start of the drag, not from the last event, so the resistance applies once
  // to the whole pull and does not build up. 30 pixels at a scale of 1.5 are 20 units.
  const Vector2 moved = event.Position - _pointerStart;
  Vector2 position = _contentStart + Vector2{moved.x / scale.x, moved.y / scale.y};
  if (MovementType != Movement::Unrestricted) {
    const Vector2 offset = OutOfRange(position);
    // This lands on the end of the range, where Clamped stays. The offset points inwards, so
    // subtracting its resisted size lets Elastic go back out part of the way.
    position = position + offset;
    if (MovementType == Movement::Elastic) {
      const Rect view = ViewRectangle();
      position.x -= RubberDelta(offset.x, view.width / scale.x);
      position.y -= RubberDelta(offset.y, view.height / scale.y);
    }
  }
  SetContentPosition(position);
}

// The velocity is kept, as the next step turns it into the glide.
void ScrollView::OnEndDrag(const PointerEventData& /*event*/) {
  _dragging = false;
}

void ScrollView::OnDisable() {
  _dragging = false;
  _velocity = {};
}

void ScrollView::Advance(float deltaTime) {
  ScreenRect* content = Content.Get();
  // The drag's speed below divides by the step, so a zero step must end here.
  if (!content || deltaTime <= 0) return;
  Vector2 position = content->AnchoredPosition;
  if (_dragging) {
    // The glide after release takes the speed of the last moments of the drag.
    if (Inertia) {
      const Vector2 speed = (position - _previousPosition) * (1 / deltaTime);
      // At steps of 0.02 s the blend is 0.2: one jerky frame counts for a fifth, and a finger held
      // still drains the speed before release. Steps of 0.1 s or longer take the new speed whole.
      const float blend = Mathf::Clamp01(deltaTime * 10);
      _velocity = _velocity + (speed - _velocity) * blend;
    }
    _previousPosition = position;
    return;
  }
  const Vector2 offset = OutOfRange(position);
  for (int axis = 0; axis < 2; ++axis) {
    float& speed = Axis(_velocity, axis);
    if (MovementType == Movement::Elastic && Axis(offset, axis) != 0) {
      const float at = Axis(position, axis);
      // The spring starts from the glide's speed, so content running past an end slows down and
      // turns back without a jump.
      Axis(position, axis) = SmoothDamp(at, at + Axis(offset, axis), speed, Elasticity, deltaTime);
      if (std::fabs(speed) < 1) speed = 0;
    } else if (Inertia) {
      // The power makes the slowing independent of the frame rate: at 0.135, a speed of 1000 is
      // about 367 after 0.5 s and 135 after 1 s.
      speed *= std::pow(DecelerationRate, deltaTime);
      if (std::fabs(speed) < 1) speed = 0;
      Axis(position, axis) += speed * deltaTime;
    } else {
      speed = 0;
    }
  }
  // Tested again, because the offset above belongs to the place before the step.
  if (MovementType == Movement::Clamped) position = position + OutOfRange(position);
  SetContentPosition(position);
  // Read back, since a disabled axis does not take the computed value.
  _previousPosition = content->AnchoredPosition;
}

void ScrollView::LateUpdate() {
  Advance(Time::UnscaledDeltaTime());
}

void ScrollView::RegisterType() {
  auto& r = TypeRegistry::Instance();
  // The numbers repeat the values of Movement in the header and have to change with them.
  r.Enum<Movement>("ScrollView.Movement", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
  r.Component<ScrollView>("ScrollView")
      .Field("Content", &ScrollView::Content)
      .Field("Viewport", &ScrollView::Viewport)
      .Field("Horizontal", &ScrollView::Horizontal)
      .Field("Vertical", &ScrollView::Vertical)
      .Field("MovementType", &ScrollView::MovementType)
      .Field("Elasticity", &ScrollView::Elasticity)
      .Field("Inertia", &ScrollView::Inertia)
      .Field("DecelerationRate", &ScrollView::DecelerationRate);
}

}  // namespace Engine
