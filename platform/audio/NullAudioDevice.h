#pragma once
// The headless audio device: pulls the mixer forward by exactly the time the game says has passed
// and throws the sound away, or keeps the most recent frames in a ring for tests to look at.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

namespace Engine {

class NullAudioDevice final : public AudioDevice {
 public:
  static constexpr int CHUNK_FRAMES = 512;  // frames mixed per pull; Advance loops over chunks

  // `keptFrames`: how many of the latest mixed frames CopyRecent can return (0 keeps none).
  explicit NullAudioDevice(AudioMixer& mixer, int keptFrames = 0);

  const char* Name() const override { return "null"; }
  int SampleRate() const override { return _mixer.SampleRate(); }
  void Update(double unscaledDeltaSeconds) override { Advance(unscaledDeltaSeconds); }
  void SetPaused(bool paused) override { _paused = paused; }
  bool IsPaused() const override { return _paused; }

  // Mixes seconds * sample rate frames. The fraction of a frame left over is carried to the next call,
  // so many short steps add up to the same frames as one long one. Negative, NaN or infinite
  // lengths (and any length while paused) mix nothing.
  void Advance(double seconds);
  void AdvanceFrames(int64_t frames);

  uint64_t FramesPulled() const { return _framesPulled; }
  int KeptFrames() const { return static_cast<int>(_ring.size() / AudioMixer::OUTPUT_CHANNELS); }
  // Fills `out` (interleaved stereo) with the latest out.size() / 2 mixed frames, oldest first; frames
  // not kept, or never mixed, read as 0.
  void CopyRecent(std::span<float> out) const;

 private:
  AudioMixer& _mixer;
  std::vector<float> _chunk;  // CHUNK_FRAMES stereo frames, reused
  std::vector<float> _ring;   // keptFrames stereo frames
  size_t _ringWrite = 0;      // next sample index written in _ring
  double _pendingFrames = 0;  // fraction of a frame owed from earlier calls
  uint64_t _framesPulled = 0;
  bool _paused = false;
};

}  // namespace Engine
