#pragma once
// A state machine of clips on one layer. Each state plays a clip on the object and the objects
// below it; transitions move between states when a trigger is set, when the state's time reaches
// an exit time, or both. Transitions are instant (no cross-fade).
//
// Requests (Play) take effect at the next update, the component's per-frame step or an explicit
// Advance(); Advance(0) makes a request take effect at once without moving time on.
//
// Times: a state's time runs at the animator's Speed times the state's own Speed. Its length is the
// clip's length divided by the state's speed (the animator's speed is not counted), so a state
// lasts Length / Speed seconds.

#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/AnimationClip.h"

namespace Engine {

struct AnimatorState {
  std::string Name;
  Ref<AnimationClip> Clip;  // none: the state holds the objects as they are
  float Speed = 1;
};

struct AnimatorTransition {
  std::string From;  // state name; empty: from any other state
  std::string To;
  std::string Trigger;       // empty: needs no trigger (then HasExitTime must be set)
  bool HasExitTime = false;  // wait until From's normalized time reaches ExitTime
  float ExitTime = 1;
};

class StateAnimator : public Component {
 public:
  std::vector<AnimatorState> States;  // editor-set
  std::vector<AnimatorTransition> Transitions;
  std::string DefaultState;  // entered first; empty: the first state
  float Speed = 1;
  bool UnscaledTime = false;  // advance with unscaled time instead of game time

  // Asks for the state of that name from a normalized time (0 start, 1 end) on the next update.
  // Only layer 0 exists. An unknown state is logged and ignored.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  // Applies a pending request, advances the current state by `deltaTime` seconds, follows
  // transitions and applies the current clip.
  void Advance(float deltaTime);

  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);

  // the current state of layer 0 (as of the last update)
  bool HasState() const { return _current >= 0; }
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view name) const { return HasState() && CurrentStateName() == name; }
  float CurrentStateLength() const;          // seconds; 0 without a state or clip
  float CurrentStateNormalizedTime() const;  // grows past 1 in a looping clip
  bool HasStateNamed(std::string_view name) const { return FindState(name) >= 0; }

  static void RegisterType();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  int FindState(std::string_view name) const;
  void Enter(int state, float clipTime);
  bool TakeTransition();
  bool ConsumeTrigger(const std::string& trigger);
  float ClipLength(int state) const;

  int _current = -1;    // index into States
  float _clipTime = 0;  // seconds into the current state's clip
  int _pending = -1;    // requested state, taken at the next update
  float _pendingNormalizedTime = 0;
  std::vector<std::string> _triggers;  // set and not yet consumed
  ClipBinding _binding;
};

}  // namespace Engine
