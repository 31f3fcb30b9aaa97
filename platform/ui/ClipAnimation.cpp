/*
 * Plays one clip at a time on an object and its children. Play finds a state by name, rewinds it
 * and binds its clip; Update then has Advance move the state's Time and Sample write that moment
 * through the binding. `_current` is an index into `_states`, which is filled on the first lookup,
 * and a negative value means nothing has been chosen.
 */
#include "platform/ui/ClipAnimation.h"

#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

// "ui/Open" becomes "Open". States are named this way, so OnEnable must shorten the default clip's
// name too before calling Play.
std::string ShortName(const std::string& resourceName) {
  const size_t slash = resourceName.find_last_of('/');
  return slash == std::string::npos ? resourceName : resourceName.substr(slash + 1);
}

}  // namespace

float ClipState::Length() const {
  const AnimationClip* clip = _clip.Get();
  return clip ? clip->Length : 0;
}

float ClipState::NormalizedTime() const {
  const float length = Length();
  // A missing clip or a zero length gives 0 instead of a division by zero.
  return length > 0 ? Time / length : 0;
}

void ClipState::SetNormalizedTime(float normalizedTime) {
  Time = normalizedTime * Length();
}

// While the flag is set, changes to Clips don't reach the states. The default clip is appended
// only if it isn't listed, so it can be played by name without appearing twice.
void ClipAnimation::BuildStates() {
  if (_statesBuilt) return;
  _statesBuilt = true;
  auto add = [this](const Ref<AnimationClip>& clip) {
    ClipState& state = _states.emplace_back();
    state._clip = clip;
    if (clip) state._name = ShortName(clip->Name());
  };
  for (const Ref<AnimationClip>& clip : Clips)
    add(clip);
  bool defaultListed = false;
  for (const Ref<AnimationClip>& clip : Clips)
    defaultListed = defaultListed || clip == DefaultClip;
  if (DefaultClip && !defaultListed) add(DefaultClip);
}

ClipState* ClipAnimation::State(std::string_view name) {
  BuildStates();
  for (ClipState& state : _states) {
    // The first match wins, so of "a/Open" and "b/Open" only the one listed earlier can be
    // reached. States whose clip is gone are skipped.
    if (state._clip && state._name == name) return &state;
  }
  return nullptr;
}

// An unknown name leaves the current playback running. Speed and Time are reset on each call, so a
// caller changes them on the returned state afterwards; nothing is written to the objects until
// the next sample.
ClipState* ClipAnimation::Play(std::string_view name) {
  ClipState* state = State(name);
  if (!state) {
    Log::Warning("clip animation on '" + GetSceneObject().Name() + "' has no clip '" + std::string(name) +
                 "'");
    return nullptr;
  }
  state->Speed = 1;
  state->Time = 0;
  _current = static_cast<int>(state - _states.data());
  // Binding looks up every path, so replaying the same clip keeps the existing targets.
  if (_binding.Clip() != state->Clip()) _binding.Bind(state->Clip(), GetSceneObject());
  _playing = true;
  return state;
}

void ClipAnimation::Stop() {
  // The current state and its Time are kept, so Sample can still apply that moment.
  _playing = false;
}

bool ClipAnimation::IsPlaying(std::string_view name) const {
  return _playing && _current >= 0 && _states[static_cast<size_t>(_current)]._name == name;
}

void ClipAnimation::Sample() {
  if (_current < 0) return;
  const ClipState& state = _states[static_cast<size_t>(_current)];
  if (_binding.Clip() != state.Clip()) _binding.Bind(state.Clip(), GetSceneObject());
  _binding.Apply(state.Time);
}

void ClipAnimation::Advance(float deltaTime) {
  if (!_playing || _current < 0) return;
  ClipState& state = _states[static_cast<size_t>(_current)];
  const AnimationClip* clip = state.Clip();
  if (!clip) {
    _playing = false;  // the clip was destroyed under us
    return;
  }
  // Time may overshoot: 0.48 + 0.05 in a clip of 0.5 gives 0.53, which SampleTime holds at 0.5
  // before playback ends. Backward playback ends at 0, so a non-looping clip with negative speed
  // must first have its Time moved off 0.
  state.Time += deltaTime * state.Speed;
  Sample();
  // The last frame has been applied: a clip that holds its end is done.
  const bool pastEnd = state.Speed >= 0 ? state.Time >= clip->Length : state.Time <= 0;
  if (!clip->Loop && pastEnd) _playing = false;
}

void ClipAnimation::OnEnable() {
  // The `_playing` test keeps enabling from restarting a clip that is already under way.
  if (PlayAutomatically && DefaultClip && !_playing) Play(ShortName(DefaultClip->Name()));
}

void ClipAnimation::Update() {
  Advance(UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ClipAnimation::RegisterType() {
  TypeRegistry::Instance()
      .Component<ClipAnimation>("ClipAnimation")
      .Field("Clips", &ClipAnimation::Clips)
      .Field("DefaultClip", &ClipAnimation::DefaultClip)
      .Field("PlayAutomatically", &ClipAnimation::PlayAutomatically)
      .Field("UnscaledTime", &ClipAnimation::UnscaledTime);
}

}  // namespace Engine
