#pragma once
// The software mixer: a fixed pool of voices mixed into interleaved stereo floats at the device rate.
//
// Each voice plays one clip from a copy of its source's AudioSourceState: linear-interpolation
// resampling (clip rate and pitch), volume, loop, a left/right balance for the 2D part, and for
// spatialBlend > 0 distance roll-off and balance from the source's position relative to the listener.
// The listener's master volume scales everything; the sum is clipped to [-1, 1]. Gain changes on a
// sounding voice (volume, master volume, position) glide over GAIN_RAMP_SECONDS instead of jumping,
// so a per-frame volume fade does not click.
//
// Pitch <= 0 holds a voice where it is, silent and still playing (a one-shot at pitch 0 never ends);
// raising the pitch again resumes it from there. A pitch above MAX_PITCH plays at MAX_PITCH.
//
// A voice ends when its clip has played out at its pitch: pitch 2 ends in half the clip's length,
// pitch 0.5 in twice its length; a looping voice never ends until stopped. Time advances only as the
// device pulls frames through Mix, so with the null device playback follows the game's clock exactly.
//
// When every voice is busy, Play either steals the voice that started longest ago (the default: the
// newest sound is the one the player just caused, the oldest has mostly played out) or refuses with
// an empty handle and a log line. A stolen voice's handle goes stale, so its owner sees it as ended.
//
// Threads: Play, Apply, Stop, the listener and the observers belong to the game thread; Mix runs on
// the device's thread (SDL's audio thread, or the game thread for the null device). Every public call
// holds one internal mutex for its duration; Mix holds it for one device buffer (some microseconds),
// the game-thread calls for a few hundred nanoseconds. Observers are called on the game thread,
// outside the lock, so they may call back into the mixer. Nothing is allocated after construction
// (observers aside) and clips are never released on the device's thread: a finished voice keeps its
// clip until its slot is reused or stopped from the game thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"

namespace Engine {

enum class VoiceStealing {
  Oldest,  // take the voice that was started longest ago
  Refuse,  // play nothing, return an empty handle, log it
};

struct AudioMixerSettings {
  int SampleRate = 48000;  // output frames per second
  int VoiceCount = 32;     // voices that can sound at once
  VoiceStealing WhenFull = VoiceStealing::Oldest;
};

class AudioMixer {
 public:
  static constexpr int OUTPUT_CHANNELS = 2;           // Mix writes interleaved left, right
  static constexpr float GAIN_RAMP_SECONDS = 0.005f;  // time a full 0 -> 1 gain change takes
  // Voice positions are fixed point, 32.32 clip frames: exact integer steps, clips up to 2^32 frames.
  static constexpr int CURSOR_FRACTION_BITS = 32;
  static constexpr uint64_t CURSOR_ONE = uint64_t{1} << CURSOR_FRACTION_BITS;

  using ClipPlayedListener = std::function<void(const AudioClip& clip)>;

  explicit AudioMixer(AudioMixerSettings settings = {}, AudioLog log = {});
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int SampleRate() const { return _sampleRate; }
  int VoiceCapacity() const { return static_cast<int>(_voices.size()); }

  // voices (game thread)
  // Starts the state's clip from its beginning on a free voice. Empty handle when the clip is
  // missing or (with VoiceStealing::Refuse) every voice is busy.
  AudioVoiceHandle Play(const AudioSourceState& state);
  // Updates a playing voice's settings (all but the clip). Does nothing for a stale handle.
  void Apply(AudioVoiceHandle voice, const AudioSourceState& state);
  void Stop(AudioVoiceHandle voice);  // frees the voice at once; stale handles are ignored
  void StopAll();
  bool IsPlaying(AudioVoiceHandle voice) const;  // false once it has ended, been stopped or stolen
  float Time(AudioVoiceHandle voice) const;      // seconds into the clip (wraps when looping); 0 if ended
  int PlayingCount() const;

  // listener (game thread)
  void SetMasterVolume(float volume);  // 0..1, scales every voice
  float MasterVolume() const;
  void SetListener(const AudioListenerPose& pose);
  AudioListenerPose Listener() const;

  // observers (game thread)
  // Called once for every voice Play starts, with its clip (the trace's "sound" lines).
  int AddClipPlayedListener(ClipPlayedListener listener);
  void RemoveClipPlayedListener(int id);

  // output (device thread)
  // Overwrites `out` (interleaved stereo, out.size() / 2 frames) with the next frames of every
  // playing voice and advances them.
  void Mix(std::span<float> out);
  uint64_t FramesMixed() const;  // total frames produced since construction

 private:
  struct Voice {
    AudioSourceState State;   // sanitized copy of the source's state
    uint64_t Cursor = 0;      // position in the clip, CURSOR_ONE per clip frame
    uint64_t Serial = 0;      // start order, for stealing the oldest
    uint32_t Generation = 1;  // bumped whenever the voice ends; handles carry it
    bool Playing = false;
    bool GainsSettled = false;  // false until the first mix sets the gains without a ramp
    float GainLeft = 0;         // gains applied on the last mixed frame
    float GainRight = 0;
  };

  Voice* Find(AudioVoiceHandle voice);  // the live voice or nullptr; caller holds _mutex
  const Voice* Find(AudioVoiceHandle voice) const;
  static void End(Voice& voice);  // frees the slot, keeps its clip
  void MixVoice(Voice& voice, float* out, int frames);

  const int _sampleRate;
  const float _rampStep;  // largest gain change per output frame
  const VoiceStealing _whenFull;
  AudioLog _log;

  mutable std::mutex _mutex;   // guards everything below
  std::vector<Voice> _voices;  // sized once in the constructor
  uint64_t _nextSerial = 1;
  float _masterVolume = 1;
  AudioListenerPose _listener;
  uint64_t _framesMixed = 0;

  std::vector<std::pair<int, ClipPlayedListener>> _clipPlayedListeners;  // game thread only
  int _nextListenerId = 1;
  int _notifying = 0;  // depth of listener calls under way
};

}  // namespace Engine
