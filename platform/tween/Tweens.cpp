/*
 * Turns free-function calls into calls on the manager that TweenManager::Find() returns at that
 * moment, so no pointer or other state is kept between calls. The creation functions choose a node
 * property, an axis mask and a snapping flag, then pass through a few local helpers that check for
 * a missing manager in one place. The manager builds the tween and the caller gets its handle for
 * further settings. The kill and query functions take the same lookup, with overloads for engine
 * objects that reduce to the plain address form.
 */
#include "platform/tween/Tweens.h"

namespace Engine::Tweens {

namespace {

Tween NodeVector(Node& node, NodeProperty property, Vector3 endValue, float duration, Axis axes,
                 bool snapping) {
  TweenManager* m = TweenManager::Find();
  if (!m) return {};
  // Snapping isn't a NodeTo parameter, so it is set on the new handle, and the handle that
  // SetSnapping yields is passed on to the caller.
  return m->NodeTo(node, property, endValue, duration, axes).SetSnapping(snapping);
}

// Has no snapping parameter, because quaternion components lie between -1 and 1 and rounding them
// to whole numbers would destroy the rotation.
Tween NodeRotation(Node& node, NodeProperty property, Quaternion endValue, float duration) {
  TweenManager* m = TweenManager::Find();
  return m ? m->NodeRotateTo(node, property, endValue, duration) : Tween{};
}

Tween Punch(Node& node, NodeProperty property, Vector3 punch, float duration, int vibrato, float elasticity,
            bool snapping) {
  TweenManager* m = TweenManager::Find();
  if (!m) return {};
  return m->Punch(node, property, punch, duration, vibrato, elasticity).SetSnapping(snapping);
}

// Snapping comes before fadeOut here, while the manager's Shake takes only fadeOut. Both are bool,
// so swapping them at a call site compiles silently.
Tween Shake(Node& node, NodeProperty property, float duration, Vector3 strength, int vibrato,
            float randomness, bool snapping, bool fadeOut) {
  TweenManager* m = TweenManager::Find();
  if (!m) return {};
  return m->Shake(node, property, duration, strength, vibrato, randomness, fadeOut).SetSnapping(snapping);
}

Vector3 Uniform(float v) {
  return {v, v, v};
}

}  // namespace

Tween DOMove(Node& node, Vector3 endValue, float duration, bool snapping) {
  return NodeVector(node, NodeProperty::Position, endValue, duration, Axis::All, snapping);
}
// The zeros are fillers, not destinations: DOMoveX(node, 5, 1) passes {5, 0, 0}, and Axis::X keeps
// y and z from being driven to 0.
Tween DOMoveX(Node& node, float endValue, float duration, bool snapping) {
  return NodeVector(node, NodeProperty::Position, {endValue, 0, 0}, duration, Axis::X, snapping);
}
Tween DOMoveY(Node& node, float endValue, float duration, bool snapping) {
  return NodeVector(node, NodeProperty::Position, {0, endValue, 0}, duration, Axis::Y, snapping);
}
Tween DOMoveZ(Node& node, float endValue, float duration, bool snapping) {
  return NodeVector(node, NodeProperty::Position, {0, 0, endValue}, duration, Axis::Z, snapping);
}
// The end value is relative to the node's parent, unlike DOMove's world position.
Tween DOLocalMove(Node& node, Vector3 endValue, float duration, bool snapping) {
  return NodeVector(node, NodeProperty::LocalPosition, endValue, duration, Axis::All, snapping);
}
Tween DOLocalMoveX(Node& node, float endValue, float duration, bool snapping) {
  return NodeVector(node, NodeProperty::LocalPosition, {endValue, 0, 0}, duration, Axis::X, snapping);
}
Tween DOLocalMoveY(Node& node, float endValue, float duration, bool snapping) {
  return NodeVector(node, NodeProperty::LocalPosition, {0, endValue, 0}, duration, Axis::Y, snapping);
}
Tween DOLocalMoveZ(Node& node, float endValue, float duration, bool snapping) {
  return NodeVector(node, NodeProperty::LocalPosition, {0, 0, endValue}, duration, Axis::Z, snapping);
}

// The angles become one orientation before the tween exists, so the path isn't interpolated per
// angle. From no rotation, {0, 270, 0} is reached by turning 90 degrees the other way.
Tween DORotate(Node& node, Vector3 endEulerAngles, float duration) {
  return NodeRotation(node, NodeProperty::Rotation, Quaternion::Euler(endEulerAngles), duration);
}
Tween DOLocalRotate(Node& node, Vector3 endEulerAngles, float duration) {
  return NodeRotation(node, NodeProperty::LocalRotation, Quaternion::Euler(endEulerAngles), duration);
}
Tween DORotateQuaternion(Node& node, Quaternion endValue, float duration) {
  return NodeRotation(node, NodeProperty::Rotation, endValue, duration);
}
Tween DOLocalRotateQuaternion(Node& node, Quaternion endValue, float duration) {
  return NodeRotation(node, NodeProperty::LocalRotation, endValue, duration);
}
// The delta stays in Euler degrees instead of becoming a quaternion, in which a full turn such as
// {0, 360, 0} would equal no rotation at all.
Tween DORotateBy(Node& node, Vector3 eulerDelta, float duration, Space space) {
  TweenManager* m = TweenManager::Find();
  return m ? m->NodeRotateBy(node, eulerDelta, duration, space) : Tween{};
}

// Snapping is fixed to false, since a scale going from 1 to 2 would otherwise jump between whole
// numbers.
Tween DOScale(Node& node, Vector3 endValue, float duration) {
  return NodeVector(node, NodeProperty::LocalScale, endValue, duration, Axis::All, false);
}
Tween DOScale(Node& node, float endValue, float duration) {
  // Uniform returns a Vector3, which selects the overload above; passing the float itself would
  // recurse.
  return DOScale(node, Uniform(endValue), duration);
}

Tween DOPunchPosition(Node& node, Vector3 punch, float duration, int vibrato, float elasticity,
                      bool snapping) {
  return Punch(node, NodeProperty::LocalPosition, punch, duration, vibrato, elasticity, snapping);
}
Tween DOPunchRotation(Node& node, Vector3 punch, float duration, int vibrato, float elasticity,
                      bool snapping) {
  // Uses Euler angles rather than LocalRotation because a punch is an offset added to three
  // separate components, here in degrees.
  return Punch(node, NodeProperty::LocalEulerAngles, punch, duration, vibrato, elasticity, snapping);
}
Tween DOPunchScale(Node& node, Vector3 punch, float duration, int vibrato, float elasticity, bool snapping) {
  // The punch is an offset, not a target scale: 0.5 on an axis at scale 1 swings it towards 1.5.
  return Punch(node, NodeProperty::LocalScale, punch, duration, vibrato, elasticity, snapping);
}

Tween DOShakePosition(Node& node, float duration, float strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
  // A single strength becomes the same bound on the three axes, so 2 is passed as {2, 2, 2}.
  return Shake(node, NodeProperty::LocalPosition, duration, Uniform(strength), vibrato, randomness, snapping,
               fadeOut);
}
Tween DOShakePosition(Node& node, float duration, Vector3 strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
  return Shake(node, NodeProperty::LocalPosition, duration, strength, vibrato, randomness, snapping, fadeOut);
}
Tween DOShakeRotation(Node& node, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
  // The literal false is snapping, followed by fadeOut.
  return Shake(node, NodeProperty::LocalEulerAngles, duration, Uniform(strength), vibrato, randomness, false,
               fadeOut);
}
Tween DOShakeRotation(Node& node, float duration, Vector3 strength, int vibrato, float randomness,
                      bool fadeOut) {
  return Shake(node, NodeProperty::LocalEulerAngles, duration, strength, vibrato, randomness, false, fadeOut);
}
Tween DOShakeScale(Node& node, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  // With snapping on, a shake of 0.2 around scale 1 would round back to 1 and never show, hence
  // the false.
  return Shake(node, NodeProperty::LocalScale, duration, Uniform(strength), vibrato, randomness, false,
               fadeOut);
}
Tween DOShakeScale(Node& node, float duration, Vector3 strength, int vibrato, float randomness,
                   bool fadeOut) {
  return Shake(node, NodeProperty::LocalScale, duration, strength, vibrato, randomness, false, fadeOut);
}

int Kill(const void* target, bool complete) {
  TweenManager* m = TweenManager::Find();
  return m ? m->Kill(target, complete) : 0;
}
// A pointer to a class derived from Object prefers this overload to the void one, so the address
// used is that of its Object part, which can differ from the derived address under multiple
// inheritance.
int Kill(const Object* target, bool complete) {
  // The cast selects the void overload; without it this function would call itself forever.
  return Kill(static_cast<const void*>(target), complete);
}
int KillById(TweenId id, bool complete) {
  TweenManager* m = TweenManager::Find();
  return m ? m->KillById(id, complete) : 0;
}
int KillAll(bool complete) {
  TweenManager* m = TweenManager::Find();
  return m ? m->KillAll(complete) : 0;
}
bool IsTweening(const void* target) {
  const TweenManager* m = TweenManager::Find();
  // The null test comes first and short-circuits, so the manager is only asked when there is one.
  return m && m->IsTweening(target);
}
bool IsTweening(const Object* target) {
  return IsTweening(static_cast<const void*>(target));
}
bool IsTweeningId(TweenId id) {
  const TweenManager* m = TweenManager::Find();
  return m && m->IsTweeningId(id);
}

}  // namespace Engine::Tweens
