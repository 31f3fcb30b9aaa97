#pragma once
// Scrolls a content rectangle inside a viewport by dragging. On release the content glides on
// with the speed of the drag (inertia) and slows down; pulled beyond an end it follows the finger
// with growing resistance and springs back (Elastic), stops at the end (Clamped), or goes anywhere
// (Unrestricted). Runs in unscaled time, so it scrolls while the game is paused.
//
// Drags are in screen pixels and move the content through its anchored position, in its parent's
// units. Normalized positions are 0 at the bottom (left) end and 1 at the top (right) end of the range
// the content can move in. The viewport clips what lies outside it through its rectangular mask.

#include "platform/math/Vector2.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

class ScrollView final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  enum class Movement { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<ScreenRect> Content;   // editor-set; moved through its anchored position
  Ref<ScreenRect> Viewport;  // none: this object's rectangle
  bool Horizontal = false;
  bool Vertical = true;
  Movement MovementType = Movement::Elastic;
  float Elasticity = 0.1f;  // seconds the spring takes to bring the content back, roughly
  bool Inertia = true;
  float DecelerationRate = 0.135f;  // share of the speed left after one second

  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);  // clamped to 0..1; stops a glide; none when all fits
  float HorizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);
  Vector2 Velocity() const { return _velocity; }  // pixels per second
  void StopMovement() { _velocity = {}; }
  bool IsDragging() const { return _dragging; }

  // Moves on by one step of `deltaTime` seconds: inertia and the elastic return.
  void Advance(float deltaTime);

  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;

  static void RegisterType();

 protected:
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Rect ViewRectangle() const;
  // How far the content at anchored position `position` must move to lie within its range, per
  // axis, in the content's units (those of its anchored position).
  Vector2 OutOfRange(Vector2 position) const;
  // Screen pixels per unit of the content's anchored position: its parent's scale (a scaled canvas).
  Vector2 PixelsPerUnit() const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float value);
  void SetContentPosition(Vector2 position);

  Vector2 _velocity;
  Vector2 _previousPosition;
  Vector2 _pointerStart;
  Vector2 _contentStart;
  bool _dragging = false;
};

}  // namespace Engine
