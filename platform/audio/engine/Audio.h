#pragma once
// The world's sound: the mixer, the device it plays on (a null device headless; the window build
// puts the SDL device in), and the listener's master volume. Every clip played goes to the trace
// as {"ev": "sound", "clip": name}.

#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

namespace Engine {

class Trace;

class Audio {
 public:
  explicit Audio(Trace& trace);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  static Audio& Current();

  AudioMixer& Mixer() { return *_mixer; }
  // Replaces the device; null puts the null device back.
  void SetDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice& Device() { return *_device; }
  // Advances playback by the frame's unscaled length (the loop's services phase).
  void Update(float unscaledDeltaTime);

  // The listener's master volume, 0..1.
  float MasterVolume() const { return _mixer->MasterVolume(); }
  void SetMasterVolume(float volume) { _mixer->SetMasterVolume(volume); }

 private:
  std::unique_ptr<AudioMixer> _mixer;
  std::unique_ptr<AudioDevice> _device;
};

}  // namespace Engine
