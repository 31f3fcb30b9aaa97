#include "platform/backend/sdl/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace Engine {
namespace {

// SDL's dummy driver runs a real audio thread that plays nowhere, so this runs on any machine.
class SdlAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// Waits, without asserting anything about speed, until `done` or a generous deadline.
template <class F>
bool Eventually(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(SdlAudioDeviceTest, ItsThreadPullsTheMixerUntilClosed) {
  AudioMixer mixer({.SampleRate = 44100});
  std::vector<std::string> log;
  auto device = SdlAudioDevice::Open(
      mixer, [&log](std::string_view line) { log.emplace_back(line); }, 1000);
  ASSERT_NE(device, nullptr) << (log.empty() ? "" : log[0]);
  EXPECT_EQ(std::string(device->Name()), "sdl: dummy");
  EXPECT_EQ(device->SampleRate(), 44100);
  EXPECT_EQ(device->BufferFrames() & (device->BufferFrames() - 1), 0);  // a power of two

  // A one-shot ends on the audio thread's time, seen from this one through the mixer.
  AudioSourceState s;
  s.Clip = AudioClip::FromSamples("blip", 44100, 1, std::vector<float>(2205, 0.25f));  // 50 ms
  const AudioVoiceHandle voice = mixer.Play(s);
  EXPECT_TRUE(Eventually([&] { return !mixer.IsPlaying(voice); }));
  EXPECT_GE(mixer.FramesMixed(), 2205u);

  device->SetPaused(true);
  EXPECT_TRUE(device->IsPaused());
  device->SetPaused(false);
  const uint64_t resumedAt = mixer.FramesMixed();
  EXPECT_TRUE(Eventually([&] { return mixer.FramesMixed() > resumedAt; }));

  device.reset();
  const uint64_t closedAt = mixer.FramesMixed();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(mixer.FramesMixed(), closedAt);  // nothing touches the mixer after closing
  EXPECT_TRUE(log.empty());
}

TEST_F(SdlAudioDeviceTest, NoDeviceGivesNullAndALogLine) {
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  AudioMixer mixer;
  std::vector<std::string> log;
  auto device = SdlAudioDevice::Open(mixer, [&log](std::string_view line) { log.emplace_back(line); });
  EXPECT_EQ(device, nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("SDL"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace Engine
