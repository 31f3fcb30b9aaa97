#pragma once
// The audio device of the desktop and phone builds: an SDL2 output stream fed by the mixer.
//
// SDL calls back on its own audio thread whenever the hardware wants the next buffer; the callback
// only calls AudioMixer::Mix, which holds the mixer's mutex for that buffer. Game-thread calls on the
// mixer (Play, Stop, Apply, IsPlaying, ...) take the same mutex, so they wait at most one buffer's
// mixing (tens of microseconds) and the callback at most one game-thread call. Nothing else is shared.
// Closing the device waits for a callback under way to return, so once the destructor is done the
// mixer is no longer touched; the mixer must outlive the device.
//
// The stream is opened at the mixer's sample rate in stereo floats; when the hardware wants something
// else SDL converts, so the mixer's rate is what the game hears as written.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

namespace Engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  static constexpr int DEFAULT_BUFFER_FRAMES = 1024;  // ~21 ms at 48 kHz: latency against underruns

  // Starts SDL's audio subsystem and opens and starts the default output. nullptr, with a log line
  // giving SDL's reason, when no device can be opened (the caller falls back to the null device).
  // The buffer is rounded up to a power of two.
  static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, const AudioLog& log = {},
                                              int bufferFrames = DEFAULT_BUFFER_FRAMES);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  const char* Name() const override { return _name.c_str(); }  // "sdl: <driver>"
  int SampleRate() const override { return _mixer.SampleRate(); }
  void Update(double) override {}  // SDL's thread pulls by itself
  void SetPaused(bool paused) override;
  bool IsPaused() const override { return _paused; }

  int BufferFrames() const { return _bufferFrames; }  // frames per callback, as SDL granted

 private:
  SdlAudioDevice(AudioMixer& mixer, uint32_t device, int bufferFrames, std::string name);

  AudioMixer& _mixer;
  uint32_t _device;  // SDL_AudioDeviceID
  int _bufferFrames;
  std::string _name;
  bool _paused = false;
};

}  // namespace Engine
