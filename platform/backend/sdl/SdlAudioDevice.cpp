#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <span>

namespace Engine {

namespace {

// On SDL's audio thread. `stream` is `length` bytes of interleaved stereo floats, as opened.
void SDLCALL PullFromMixer(void* mixer, Uint8* stream, int length) {
  const size_t samples = static_cast<size_t>(length) / sizeof(float);
  static_cast<AudioMixer*>(mixer)->Mix(std::span<float>(reinterpret_cast<float*>(stream), samples));
}

int PowerOfTwoAtLeast(int frames) {
  int n = 64;
  while (n < frames && n < 16384)
    n *= 2;
  return n;
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer, const AudioLog& log,
                                                     int bufferFrames) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (log) log(std::string("Audio: SDL audio cannot start (") + SDL_GetError() + ")");
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = mixer.SampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::OUTPUT_CHANNELS;
  want.samples = static_cast<Uint16>(PowerOfTwoAtLeast(bufferFrames));
  want.callback = PullFromMixer;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // Only the buffer size may differ from what we ask; rate, format and channels SDL converts for us.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    if (log) log(std::string("Audio: cannot open an SDL audio device (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  std::unique_ptr<SdlAudioDevice> result(
      new SdlAudioDevice(mixer, device, have.samples, std::string("sdl: ") + (driver ? driver : "unknown")));
  SDL_PauseAudioDevice(device, 0);  // devices open paused
  return result;
}

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer, uint32_t device, int bufferFrames, std::string name)
    : _mixer(mixer), _device(device), _bufferFrames(bufferFrames), _name(std::move(name)) {}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(_device);  // returns after the audio thread has stopped
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::SetPaused(bool paused) {
  _paused = paused;
  SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

}  // namespace Engine
