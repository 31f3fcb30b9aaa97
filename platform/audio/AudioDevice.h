#pragma once
// The seam between the mixer and whatever plays its output. A device pulls frames from an
// AudioMixer at the mixer's sample rate; the game picks one device at start-up and only ever talks to
// the mixer and this interface.
//
// Two kinds pull in different ways:
// - a real device (SdlAudioDevice in platform/backend/sdl) pulls on its own thread as the hardware
//   drains; Update does nothing and playback follows the wall clock;
// - the null device pulls on the game thread, as many frames as Update says the frame lasted, so
//   headless runs hear nothing but playback time and IsPlaying follow the game's clock exactly.

namespace Engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual const char* Name() const = 0;  // for the log: "null", "sdl: <driver>"
  virtual int SampleRate() const = 0;    // frames per second pulled from the mixer

  // Once per frame from the loop, with the frame's unscaled length in seconds.
  virtual void Update(double unscaledDeltaSeconds) = 0;

  // Paused, the device pulls nothing, so every voice holds where it is (an app sent to the background).
  virtual void SetPaused(bool paused) = 0;
  virtual bool IsPaused() const = 0;
};

}  // namespace Engine
