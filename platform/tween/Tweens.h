#pragma once
// The tween facade for game code: creation shortcuts and kill-by-target, all on the current
// TweenManager. Without a manager (no world) creation returns an inactive handle and the queries
// answer 0 or false.
//
// Node tweens take the node as their target (Kill(&node) stops them) and its scene object as
// their guard: once that object is destroyed they end quietly at the next update. Defaults follow
// the usual tween libraries: out-quad ease, one loop, game time, no delay.

#include <type_traits>
#include <utility>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace Engine::Tweens {

// A value tween of float, Vector2, Vector3 or Color: from the getter's value when the tween starts
// to endValue over `duration` seconds.
template <class Getter, class Setter>
Tween To(Getter&& getter, Setter&& setter, std::remove_cvref_t<std::invoke_result_t<Getter&>> endValue,
         float duration) {
  TweenManager* m = TweenManager::Find();
  if (!m) return {};
  return m->To(std::forward<Getter>(getter), std::forward<Setter>(setter), endValue, duration);
}

// position (world), local position, per-axis variants keep the other axes as they are
Tween DOMove(Node& node, Vector3 endValue, float duration, bool snapping = false);
Tween DOMoveX(Node& node, float endValue, float duration, bool snapping = false);
Tween DOMoveY(Node& node, float endValue, float duration, bool snapping = false);
Tween DOMoveZ(Node& node, float endValue, float duration, bool snapping = false);
Tween DOLocalMove(Node& node, Vector3 endValue, float duration, bool snapping = false);
Tween DOLocalMoveX(Node& node, float endValue, float duration, bool snapping = false);
Tween DOLocalMoveY(Node& node, float endValue, float duration, bool snapping = false);
Tween DOLocalMoveZ(Node& node, float endValue, float duration, bool snapping = false);

// rotation: to Euler angles (degrees) or a quaternion, the shortest way; whole extra turns in the
// angles are ignored
Tween DORotate(Node& node, Vector3 endEulerAngles, float duration);  // world
Tween DOLocalRotate(Node& node, Vector3 endEulerAngles, float duration);
Tween DORotateQuaternion(Node& node, Quaternion endValue, float duration);
Tween DOLocalRotateQuaternion(Node& node, Quaternion endValue, float duration);
// Adds a rotation (Euler degrees) about the world axes or the node's own, blending with whatever
// else turns the node.
Tween DORotateBy(Node& node, Vector3 eulerDelta, float duration, Space space = Space::World);

// scale: always the local scale
Tween DOScale(Node& node, Vector3 endValue, float duration);
Tween DOScale(Node& node, float endValue, float duration);  // uniform
inline Tween DOLocalScale(Node& node, Vector3 endValue, float duration) {
  return DOScale(node, endValue, duration);
}
inline Tween DOLocalScale(Node& node, float endValue, float duration) {
  return DOScale(node, endValue, duration);
}

// punch: swings from the start value by `punch`, back past it by `elasticity` (0..1) of the swing,
// `vibrato` times per second with shrinking swings, and ends on the start value. Local position,
// local Euler angles (degrees) or local scale.
Tween DOPunchPosition(Node& node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1,
                      bool snapping = false);
Tween DOPunchRotation(Node& node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1,
                      bool snapping = false);
Tween DOPunchScale(Node& node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1,
                   bool snapping = false);

// shake: random jolts within `strength` of the start value (a float: within that distance; a
// vector: within each axis's bound), `vibrato` per second, each direction up to `randomness`
// degrees (0..180) away from the opposite of the last, shrinking to nothing when fadeOut; ends on
// the start value. Randomness comes from the engine's random source.
Tween DOShakePosition(Node& node, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(Node& node, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true);
Tween DOShakeRotation(Node& node, float duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakeRotation(Node& node, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeScale(Node& node, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);
Tween DOShakeScale(Node& node, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);

// control: each returns how many tweens it ended; `complete` jumps them to their end values and
// runs their completion callbacks first
int Kill(const void* target, bool complete = false);
int Kill(const Object* target, bool complete = false);
int KillById(TweenId id, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const void* target);
bool IsTweening(const Object* target);
bool IsTweeningId(TweenId id);

}  // namespace Engine::Tweens
