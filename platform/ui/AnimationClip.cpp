/*
 * Samples keyframe tracks and writes the values into scene objects. Bind turns each track's path
 * into a target reference; Apply maps the playback time into the clip with SampleTime and hands
 * each target that still exists to ApplyTrack, which reads the property, lets Blend replace the
 * channels that have keys and writes the result back. Targets and tracks are matched by index, so
 * reordering the tracks of a bound clip calls for a new Bind. OnLoaded cuts surplus curves and
 * fills in a missing Length, without which SampleTime gives 0 for any time.
 */
#include "platform/ui/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/math/Mathf.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/ui/AnimatedFadeAlpha.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

namespace {

// The most curves OnLoaded lets a track keep. The arrays in ApplyTrack have the same sizes, so a
// new property needs both places to agree; one left out here counts as a single channel.
size_t ChannelCount(AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::Position:
    case AnimatedProperty::Rotation:
    case AnimatedProperty::Scale:
      return 3;
    case AnimatedProperty::AnchoredPosition:
      return 2;
    case AnimatedProperty::Color:
      return 4;
    default:
      return 1;
  }
}

// Expects keys in ascending time and holds the first and last values outside their range. With
// keys (0, -200) and (0.5, 0), time 0.25 is halfway and gives -100.
float LinearValue(const Curve& curve, float time) {
  const std::vector<CurveKey>& keys = curve.Keys;
  if (keys.empty()) return 0;
  if (time <= keys.front().Time) return keys.front().Value;
  for (size_t i = 1; i < keys.size(); ++i) {
    // The first key later than `time` ends the interval, so a.Time <= time < b.Time and the
    // divisor is above zero. Two keys at the same time therefore make a step rather than a
    // division by zero.
    if (time < keys[i].Time) {
      const CurveKey& a = keys[i - 1];
      const CurveKey& b = keys[i];
      return Mathf::LerpUnclamped(a.Value, b.Value, (time - a.Time) / (b.Time - a.Time));
    }
  }
  return keys.back().Value;
}

// Channels the track has a curve for take the track's value; the others keep `current`.
template <size_t N>
void Blend(const AnimationTrack& track, float time, float (&current)[N]) {
  // A curve without keys counts as absent; evaluating it linearly would give 0 and overwrite the
  // current value.
  for (size_t c = 0; c < N && c < track.Curves.size(); ++c) {
    if (!track.Curves[c].Keys.empty()) current[c] = track.Evaluate(c, time);
  }
}

// Descends one child name per turn: "Panel/Title" looks up Panel under the root, then Title under
// Panel. An empty path gives the root itself, and a name that isn't found gives null.
SceneObject* FindPath(SceneObject& root, std::string_view path) {
  Node* node = &root.GetNode();
  while (!path.empty() && node) {
    const size_t slash = path.find('/');
    node = node->FindChild(path.substr(0, slash));
    // The last name needs its own case: npos + 1 wraps to 0, which would leave the path
    // unshortened and look up the same name again.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node ? &node->GetSceneObject() : nullptr;
}

// Each case starts from the current value so that channels without keys are written back as they
// were. A target without the component a property needs is left alone.
void ApplyTrack(const AnimationTrack& track, SceneObject& target, float time) {
  Node& node = target.GetNode();
  switch (track.Property) {
    case AnimatedProperty::Position: {
      const Vector3 p = node.LocalPosition();
      float v[3] = {p.x, p.y, p.z};
      Blend(track, time, v);
      node.SetLocalPosition({v[0], v[1], v[2]});
      break;
    }
    case AnimatedProperty::Rotation: {
      const Vector3 e = node.LocalEulerAngles();
      float v[3] = {e.x, e.y, e.z};
      Blend(track, time, v);
      node.SetLocalEulerAngles({v[0], v[1], v[2]});
      break;
    }
    case AnimatedProperty::Scale: {
      const Vector3 s = node.LocalScale();
      float v[3] = {s.x, s.y, s.z};
      Blend(track, time, v);
      node.SetLocalScale({v[0], v[1], v[2]});
      break;
    }
    case AnimatedProperty::AnchoredPosition:
      if (auto* rect = target.GetComponent<ScreenRect>()) {
        float v[2] = {rect->AnchoredPosition.x, rect->AnchoredPosition.y};
        Blend(track, time, v);
        rect->AnchoredPosition = {v[0], v[1]};
      }
      break;
    case AnimatedProperty::Color:
      if (auto* graphic = target.GetComponent<Graphic>()) {
        const Color c = graphic->Color;
        float v[4] = {c.r, c.g, c.b, c.a};
        Blend(track, time, v);
        graphic->Color = {v[0], v[1], v[2], v[3]};
      }
      break;
    case AnimatedProperty::Alpha:
      if (auto* graphic = target.GetComponent<Graphic>()) {
        float v[1] = {graphic->Color.a};
        Blend(track, time, v);
        graphic->Color.a = v[0];
      }
      break;
    case AnimatedProperty::FadeAlpha: {
      float v[1] = {0};
      // The read also tests for a fade group, so nothing is blended or written without one.
      if (ReadFadeAlpha(target, v[0])) {
        Blend(track, time, v);
        WriteFadeAlpha(target, v[0]);
      }
      break;
    }
    case AnimatedProperty::FillAmount:
      if (auto* image = target.GetComponent<Image>()) {
        float v[1] = {image->FillAmount};
        Blend(track, time, v);
        image->FillAmount = v[0];
      }
      break;
    case AnimatedProperty::Active: {
      float v[1] = {target.ActiveSelf() ? 1.0f : 0.0f};
      Blend(track, time, v);
      // SetActive is called only when the flag really changes, not on every sample. A value of
      // exactly 0.5 counts as on.
      if ((v[0] >= 0.5f) != target.ActiveSelf()) target.SetActive(v[0] >= 0.5f);
      break;
    }
  }
}

}  // namespace

// `channel` must be below Curves.size(); there is no check here, and Blend's loop keeps to that
// bound.
float AnimationTrack::Evaluate(size_t channel, float time) const {
  const Curve& curve = Curves[channel];
  return Interpolation == TrackInterpolation::Curve ? curve.Evaluate(time) : LinearValue(curve, time);
}

// Reports bad data but leaves the clip usable. `lastKey` becomes the latest final key of all
// tracks: tracks ending at 0.5 and 0.8 give 0.8.
void AnimationClip::OnLoaded(LoadContext& context) {
  float lastKey = 0;
  for (size_t i = 0; i < Tracks.size(); ++i) {
    AnimationTrack& track = Tracks[i];
    context.SetField("Tracks[" + std::to_string(i) + "]");
    if (track.Curves.empty() || track.Curves.size() > ChannelCount(track.Property)) {
      context.Error("a track needs 1 to " + std::to_string(ChannelCount(track.Property)) +
                    " curves for its property, found " + std::to_string(track.Curves.size()));
      // This only ever shrinks the list: five curves on Position become three, while an empty list
      // stays empty and its track changes nothing. It runs before the key scan, so dropped curves
      // don't lengthen the clip.
      track.Curves.resize(std::min(track.Curves.size(), ChannelCount(track.Property)));
    }
    for (const Curve& curve : track.Curves) {
      if (!curve.Keys.empty()) lastKey = std::max(lastKey, curve.Keys.back().Time);
    }
  }
  if (Length < 0) {
    context.SetField("Length");
    context.Error("the length " + std::to_string(Length) + " is negative; the last key's time is used");
  }
  // Handles both the unset 0 and the negative length reported above. A clip without keys ends up
  // with length 0.
  if (Length <= 0) Length = lastKey;
}

// With Length 0.5, a looping clip turns 1.2 into 0.2 and -0.2 into 0.3, since fmod keeps the sign
// of its first argument. Exactly 0.5 wraps to 0, so a loop shows its first frame there, not its
// last.
float AnimationClip::SampleTime(float time) const {
  if (Length <= 0) return 0;
  if (!Loop) return Mathf::Clamp(time, 0.0f, Length);
  const float wrapped = std::fmod(time, Length);
  return wrapped < 0 ? wrapped + Length : wrapped;
}

void AnimationClip::RegisterType() {
  auto& r = TypeRegistry::Instance();
  // These numbers repeat the values of the enum in the header and must change with them.
  r.Enum<AnimatedProperty>("AnimatedProperty", {{"Position", 0},
                                                {"AnchoredPosition", 1},
                                                {"Rotation", 2},
                                                {"Scale", 3},
                                                {"Color", 4},
                                                {"Alpha", 5},
                                                {"FadeAlpha", 6},
                                                {"FillAmount", 7},
                                                {"Active", 8}});
  r.Enum<TrackInterpolation>("TrackInterpolation", {{"Linear", 0}, {"Curve", 1}});
  r.Record<AnimationTrack>("AnimationTrack")
      .Field("Path", &AnimationTrack::Path)
      .Field("Property", &AnimationTrack::Property)
      .Field("Interpolation", &AnimationTrack::Interpolation)
      .Field("Curves", &AnimationTrack::Curves);
  r.Asset<AnimationClip>("AnimationClip")
      .Field("Length", &AnimationClip::Length)
      .Field("Loop", &AnimationClip::Loop)
      .Field("Tracks", &AnimationClip::Tracks);
}

// Paths are resolved only here, so objects added, renamed or moved later are not picked up until
// the next Bind. A null clip leaves the binding empty, and Apply then does nothing.
void ClipBinding::Bind(const AnimationClip* clip, SceneObject& root) {
  _clip = clip;
  _targets.clear();
  if (!clip) return;
  _targets.reserve(clip->Tracks.size());
  for (const AnimationTrack& track : clip->Tracks) {
    SceneObject* target = FindPath(root, track.Path);
    if (!target) {
      Log::Warning("animation clip '" + clip->Name() + "' on '" + root.Name() + "': no object at path '" +
                   track.Path + "'");
    }
    // A missing object still gets an empty entry; skipping it would shift all later targets onto
    // the wrong tracks.
    _targets.emplace_back(target);
  }
}

void ClipBinding::Apply(float time) const {
  const AnimationClip* clip = _clip.Get();
  if (!clip) return;
  const float t = clip->SampleTime(time);
  // The second bound covers a clip whose track list has become shorter since Bind.
  for (size_t i = 0; i < _targets.size() && i < clip->Tracks.size(); ++i) {
    if (SceneObject* target = _targets[i].Get()) ApplyTrack(clip->Tracks[i], *target, t);
  }
}

}  // namespace Engine
