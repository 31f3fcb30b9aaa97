/*
 * Runs named states one at a time and applies the current state's clip at a clock kept in clip
 * seconds. Play and SetTrigger just record what is wanted; Advance then works in a fixed order:
 * enter the requested state, move the clock, follow transitions, apply the clip. The current and
 * pending states are indices into States, so reordering or shortening that list while they are set
 * would make them point elsewhere.
 */
#include "platform/ui/StateAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

const std::string NO_STATE;

}  // namespace

// With duplicate names the first one wins; -1 means there is none.
int StateAnimator::FindState(std::string_view name) const {
  for (size_t i = 0; i < States.size(); ++i) {
    if (States[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

float StateAnimator::ClipLength(int state) const {
  const AnimationClip* clip = States[static_cast<size_t>(state)].Clip.Get();
  return clip ? clip->Length : 0;
}

void StateAnimator::Play(std::string_view state, int layer, float normalizedTime) {
  const int index = FindState(state);
  if (layer != 0 || index < 0) {
    Log::Warning("state animator on '" + GetSceneObject().Name() + "' has no state '" + std::string(state) +
                 "' on layer " + std::to_string(layer));
    return;
  }
  // A second request before the next update replaces the first, and asking for the current state
  // starts it again.
  _pending = index;
  _pendingNormalizedTime = normalizedTime;
}

void StateAnimator::Enter(int state, float clipTime) {
  _current = state;
  _clipTime = clipTime;
  const AnimationClip* clip = States[static_cast<size_t>(state)].Clip.Get();
  // Restarting a state, or entering one that shares the clip, keeps the existing binding.
  if (_binding.Clip() != clip) _binding.Bind(clip, GetSceneObject());
}

void StateAnimator::Advance(float deltaTime) {
  if (_pending >= 0) {
    Enter(_pending, _pendingNormalizedTime * ClipLength(_pending));
    _pending = -1;
  }
  if (_current < 0) return;
  _clipTime += deltaTime * Speed * States[static_cast<size_t>(_current)].Speed;
  // Each state is entered at most once per update, so transitions in a circle cannot spin.
  for (size_t hops = 0; hops < States.size() && TakeTransition(); ++hops) {
  }
  // Comes after the transitions, so states merely passed through in this update are not applied.
  _binding.Apply(_clipTime);
}

bool StateAnimator::TakeTransition() {
  const AnimatorState& from = States[static_cast<size_t>(_current)];
  const float length = ClipLength(_current);
  const float normalized = CurrentStateNormalizedTime();
  // The list's order is the priority: the first transition that passes every test is taken.
  for (const AnimatorTransition& t : Transitions) {
    if (!t.From.empty() && t.From != from.Name) continue;
    const int to = FindState(t.To);
    // A transition from any state does not restart the current one; one that names the same state
    // as From and To may.
    if (to < 0 || (t.From.empty() && to == _current)) continue;
    if (t.Trigger.empty() && !t.HasExitTime) continue;  // would fire forever
    if (t.HasExitTime && normalized < t.ExitTime) continue;
    // Tested last because it uses the trigger up: a transition still waiting for its exit time
    // leaves the trigger set.
    if (!t.Trigger.empty() && !ConsumeTrigger(t.Trigger)) continue;
    // Time past the exit point carries into the next state, so chained states keep their rhythm.
    const float overshoot = t.HasExitTime ? (normalized - t.ExitTime) * length : 0;
    const float toSpeed = States[static_cast<size_t>(to)].Speed;
    const float fromSpeed = from.Speed != 0 ? from.Speed : 1;
    // Converts the old state's clip seconds to the new one's. A 2-second clip at 0.8 with exit
    // time 0.75 is 0.1 s over; going from speed 1 to speed 2 enters at 0.2 s.
    Enter(to, overshoot * toSpeed / fromSpeed);
    return true;
  }
  return false;
}

// Setting a trigger twice before it is used counts once. It stays set across state changes until a
// transition consumes it or ResetTrigger removes it.
void StateAnimator::SetTrigger(std::string_view trigger) {
  if (std::find(_triggers.begin(), _triggers.end(), trigger) == _triggers.end())
    _triggers.emplace_back(trigger);
}

void StateAnimator::ResetTrigger(std::string_view trigger) {
  std::erase(_triggers, trigger);
}

bool StateAnimator::ConsumeTrigger(const std::string& trigger) {
  const auto it = std::find(_triggers.begin(), _triggers.end(), trigger);
  if (it == _triggers.end()) return false;
  _triggers.erase(it);
  return true;
}

const std::string& StateAnimator::CurrentStateName() const {
  return HasState() ? States[static_cast<size_t>(_current)].Name : NO_STATE;
}

float StateAnimator::CurrentStateLength() const {
  if (!HasState()) return 0;
  const float speed = std::fabs(States[static_cast<size_t>(_current)].Speed);
  // A 3-second clip lasts 2 s at speed 1.5 or -1.5. At speed 0 the clip's own length is given,
  // which avoids dividing by zero.
  return speed > 0 ? ClipLength(_current) / speed : ClipLength(_current);
}

float StateAnimator::CurrentStateNormalizedTime() const {
  if (!HasState()) return 0;
  const float length = ClipLength(_current);
  // A missing or zero-length clip counts as finished, so exit times up to 1 pass at once.
  return length > 0 ? _clipTime / length : 1;
}

void StateAnimator::OnEnable() {
  // Enabling again continues the state where it was, and a Play made before enabling wins over the
  // default.
  if (HasState() || _pending >= 0 || States.empty()) return;
  const int start = DefaultState.empty() ? 0 : FindState(DefaultState);
  if (start < 0) {
    Log::Warning("state animator on '" + GetSceneObject().Name() + "' has no default state '" + DefaultState +
                 "'");
    return;
  }
  _pending = start;
  _pendingNormalizedTime = 0;
}

void StateAnimator::Update() {
  Advance(UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void StateAnimator::RegisterType() {
  auto& r = TypeRegistry::Instance();
  r.Record<AnimatorState>("AnimatorState")
      .Field("Name", &AnimatorState::Name)
      .Field("Clip", &AnimatorState::Clip)
      .Field("Speed", &AnimatorState::Speed);
  r.Record<AnimatorTransition>("AnimatorTransition")
      .Field("From", &AnimatorTransition::From)
      .Field("To", &AnimatorTransition::To)
      .Field("Trigger", &AnimatorTransition::Trigger)
      .Field("HasExitTime", &AnimatorTransition::HasExitTime)
      .Field("ExitTime", &AnimatorTransition::ExitTime);
  r.Component<StateAnimator>("StateAnimator")
      .Field("States", &StateAnimator::States)
      .Field("Transitions", &StateAnimator::Transitions)
      .Field("DefaultState", &StateAnimator::DefaultState)
      .Field("Speed", &StateAnimator::Speed)
      .Field("UnscaledTime", &StateAnimator::UnscaledTime);
}

}  // namespace Engine
