#pragma once
// A keyframed animation of an object and its children, read from a data file:
//
//   {"type": "AnimationClip", "fields": {"Length": 0.5, "Loop": false, "Tracks": [
//     {"Path": "Panel/Title", "Property": "AnchoredPosition", "Interpolation": "Curve",
//      "Curves": [[[0, -200, 0, 0], [0.5, 0, 0, 0]], [[0, 0], [0.5, 0]]]}]}}
//
// A track animates one property of the object at Path (child names joined by '/', relative to the
// animated object; empty for the object itself). It has one curve per channel of the property, in
// the order x, y, z or r, g, b, a; channels without a curve are left as they are. Keys are
// [time, value, inTangent, outTangent] in seconds; Linear interpolation ignores the tangents.

#include <string>
#include <vector>

#include "platform/math/Curve.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/Asset.h"

namespace Engine {

enum class AnimatedProperty {
  Position = 0,          // node's local position (x, y, z)
  AnchoredPosition = 1,  // screen rectangle's anchored position (x, y)
  Rotation = 2,          // node's local Euler angles in degrees (x, y, z)
  Scale = 3,             // node's local scale (x, y, z)
  Color = 4,             // graphic's colour (r, g, b, a)
  Alpha = 5,             // graphic's alpha
  FadeAlpha = 6,         // fade group's alpha
  FillAmount = 7,        // image's fill amount
  Active = 8,            // the object's active flag: on while the value is 0.5 or more
};

enum class TrackInterpolation { Linear = 0, Curve = 1 };

struct AnimationTrack {
  std::string Path;
  AnimatedProperty Property = AnimatedProperty::Position;
  TrackInterpolation Interpolation = TrackInterpolation::Linear;
  std::vector<Curve> Curves;  // one per channel

  float Evaluate(size_t channel, float time) const;
};

class AnimationClip : public Asset {
 public:
  float Length = 0;   // seconds; 0 takes the time of the last key
  bool Loop = false;  // wraps around at the end instead of holding the last frame
  std::vector<AnimationTrack> Tracks;

  void OnLoaded(LoadContext& context) override;

  // The time a playback at `time` seconds samples: wrapped for looping clips, else held in range.
  float SampleTime(float time) const;

  static void RegisterType();
};

// A clip's tracks bound to the objects they animate under one root. Binding looks the paths up
// once (a missing child is logged); applying writes the values of one moment.
class ClipBinding {
 public:
  void Bind(const AnimationClip* clip, SceneObject& root);
  const AnimationClip* Clip() const { return _clip.Get(); }
  // Writes every track's value at `time` seconds into its object.
  void Apply(float time) const;

 private:
  Ref<const AnimationClip> _clip;
  std::vector<Ref<SceneObject>> _targets;  // one per track; empty where the path was not found
};

}  // namespace Engine
