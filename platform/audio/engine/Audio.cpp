/*
 * Owns one mixer and the device that drives it, starting with the null device so that a device is
 * there from construction on. Each frame's Update goes to the device, which decides how far the
 * mixer advances.
 */
#include "platform/audio/engine/Audio.h"

#include <string>

#include "platform/audio/NullAudioDevice.h"
#include "platform/loop/World.h"
#include "platform/services/Log.h"
#include "platform/services/Trace.h"

namespace Engine {

Audio::Audio(Trace& trace)
    : _mixer(std::make_unique<AudioMixer>(AudioMixerSettings{},
                                          [](std::string_view message) { Log::Warning(message); })),
      _device(std::make_unique<NullAudioDevice>(*_mixer)) {
  // The trace is captured by reference and the listener is never removed, so the trace must
  // outlive any Play on this mixer.
  _mixer->AddClipPlayedListener([&trace](const AudioClip& clip) {
    trace.Write("sound", {{"clip", clip.Name()}});
  });
}

// The device goes first: it may still be pulling from the mixer.
Audio::~Audio() {
  _device.reset();
}

Audio& Audio::Current() {
  return World::Current().GetAudio();
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
  _device.reset();
  _device = device ? std::move(device) : std::make_unique<NullAudioDevice>(*_mixer);
}

void Audio::Update(float unscaledDeltaTime) {
  _device->Update(unscaledDeltaTime);
}

}  // namespace Engine
