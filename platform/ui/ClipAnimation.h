#pragma once
// Plays named clips on its object and the objects below it, one at a time. A clip is known by the
// last part of its resource name ("UI/Clips/PanelShow" is "PanelShow").
//
// Play() starts a clip from its beginning at speed 1 and returns its state, whose speed and
// normalized time may then be changed; the clip is sampled on the component's next per-frame step
// (or at once with Sample()). A clip that does not loop stops after its last frame was applied.

#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/AnimationClip.h"

namespace Engine {

// The playback of one clip.
class ClipState {
 public:
  float Speed = 1;  // multiplies time; 0 holds the clip where it is
  float Time = 0;   // seconds since the clip's start, before wrapping

  const std::string& Name() const { return _name; }
  float Length() const;  // the clip's length in seconds
  float NormalizedTime() const;
  void SetNormalizedTime(float normalizedTime);
  const AnimationClip* Clip() const { return _clip.Get(); }

 private:
  friend class ClipAnimation;
  std::string _name;
  Ref<AnimationClip> _clip;
};

class ClipAnimation : public Component {
 public:
  std::vector<Ref<AnimationClip>> Clips;  // editor-set
  Ref<AnimationClip> DefaultClip;  // played on enable when PlayAutomatically is set; playable by name too
  bool PlayAutomatically = true;
  bool UnscaledTime = false;  // advance with unscaled time instead of game time

  // Starts the clip of that name; null (and one log line) when this component has none.
  ClipState* Play(std::string_view name);
  void Stop();
  bool IsPlaying() const { return _playing; }
  bool IsPlaying(std::string_view name) const;
  // The state of a clip of that name, playing or not; null when unknown.
  ClipState* State(std::string_view name);
  // Applies the playing clip at its current time now.
  void Sample();
  // Advances the playing clip by `deltaTime` seconds (times its speed) and applies it.
  void Advance(float deltaTime);

  static void RegisterType();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void BuildStates();

  std::vector<ClipState> _states;  // one per clip, built on first use
  bool _statesBuilt = false;
  int _current = -1;  // index into _states
  ClipBinding _binding;
  bool _playing = false;
};

}  // namespace Engine
