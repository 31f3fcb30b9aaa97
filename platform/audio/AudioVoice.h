#pragma once
// What a sound source hands the mixer, and the handle it gets back.
//
// The audio-source component owns an AudioSourceState (its clip and settings, with the defaults
// below) and at most one AudioVoiceHandle. Play gives the state to the mixer, which copies it into
// a voice of its fixed pool and returns the handle; setters on the component change its state and
// push it to the live voice with AudioMixer::Apply. The voice belongs to the mixer: when its clip has
// played out (at its pitch) or it is stopped, the mixer frees it and bumps its generation, so the
// component's handle goes stale and every query on it answers "not playing", time 0. A stale or
// empty handle is always harmless to pass back. The component then needs no bookkeeping of its own:
//
//   void Play()            { _mixer.Stop(_voice); _voice = _mixer.Play(_state); }  // restarts at 0
//   void Stop()            { _mixer.Stop(_voice); }
//   void SetPitch(float p) { _state.pitch = p; _mixer.Apply(_voice, _state); }
//   bool IsPlaying() const { return _mixer.IsPlaying(_voice); }
//   float Time() const     { return _mixer.Time(_voice); }
//   void SetClip(clip)     { _mixer.Stop(_voice); _state.clip = clip; }  // a new clip stops the old one

#include <cstdint>
#include <memory>

#include "platform/math/Vector3.h"

namespace Engine {

class AudioClip;

enum class AudioRolloffMode {
  Logarithmic,  // full volume up to minDistance, then minDistance / distance, held from maxDistance on
  Linear,       // full volume up to minDistance, falling in a straight line to silence at maxDistance
};

struct AudioSourceState {
  std::shared_ptr<const AudioClip> Clip;  // fixed for the life of a voice; Apply ignores it
  float Volume = 1;                       // 0..1
  float Pitch = 1;                        // playback speed, 0..MAX_PITCH; <= 0 holds the voice silent
  bool Loop = false;
  float PanStereo = 0;     // -1 left .. 1 right, for the 2D part of the sound
  float SpatialBlend = 0;  // 0 = 2D (no position), 1 = fully 3D
  AudioRolloffMode RolloffMode = AudioRolloffMode::Logarithmic;
  float MinDistance = 1;    // world units
  float MaxDistance = 500;  // world units
  Vector3 Position;         // world position, used when spatialBlend > 0

  static constexpr float MAX_PITCH = 8;  // beyond this linear interpolation is mostly aliasing
};

// Where the sounds are heard from. `right` is the listener's right direction (unit length) and
// decides the left/right balance of 3D sounds.
struct AudioListenerPose {
  Vector3 Position;
  Vector3 Right = Vector3::Right();
};

// A voice in the mixer's pool: slot index plus the generation the slot had when the voice started.
// The default handle refers to nothing.
struct AudioVoiceHandle {
  uint32_t Index = 0;
  uint32_t Generation = 0;  // 0 never matches a live voice

  explicit operator bool() const { return Generation != 0; }  // set by Play; says nothing about playing
  bool operator==(const AudioVoiceHandle&) const = default;
};

// Distance attenuation of a 3D sound, 1 at or inside minDistance, never rising with distance.
float RolloffGain(AudioRolloffMode mode, float minDistance, float maxDistance, float distance);

}  // namespace Engine
