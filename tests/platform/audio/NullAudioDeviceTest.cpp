#include "platform/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace Engine {
namespace {

constexpr int RATE = 48000;

TEST(NullAudioDevice, ManyShortStepsPullTheSameFramesAsOneLongStep) {
  struct Case {
    const char* Label;
    double Step;
    int Steps;
    uint64_t Frames;
  };
  for (const Case& c : {Case{"60 fps", 1.0 / 60, 60, 48000}, Case{"odd step", 1.0 / 7, 7, 48000},
                        Case{"tiny steps", 1.0 / 100000, 100000, 48000}, Case{"one step", 2.5, 1, 120000}}) {
    SCOPED_TRACE(c.Label);
    AudioMixer mixer({.SampleRate = RATE});
    NullAudioDevice device(mixer);
    for (int i = 0; i < c.Steps; ++i)
      device.Update(c.Step);
    // The carried fraction may hold back the last frame of a sum that lands a hair below a whole.
    EXPECT_NEAR(static_cast<double>(device.FramesPulled()), static_cast<double>(c.Frames), 1.0);
    EXPECT_EQ(mixer.FramesMixed(), device.FramesPulled());
  }
}

TEST(NullAudioDevice, PausedOrNonsenseStepsPullNothing) {
  AudioMixer mixer;
  NullAudioDevice device(mixer);
  device.Advance(-1);
  device.Advance(std::numeric_limits<double>::quiet_NaN());
  device.Advance(std::numeric_limits<double>::infinity());
  device.SetPaused(true);
  EXPECT_TRUE(device.IsPaused());
  device.Advance(1);
  EXPECT_EQ(device.FramesPulled(), 0u);
  device.SetPaused(false);
  device.Advance(0.5);
  EXPECT_EQ(device.FramesPulled(), static_cast<uint64_t>(mixer.SampleRate() / 2));
}

TEST(NullAudioDevice, KeepsTheLatestFramesOldestFirst) {
  AudioMixer mixer({.SampleRate = RATE});
  NullAudioDevice device(mixer, 1000);
  // A rising ramp: frame k of the clip is k / 10000, so each kept frame tells where it came from.
  std::vector<float> ramp(5000);
  for (size_t k = 0; k < ramp.size(); ++k)
    ramp[k] = static_cast<float>(k) / 10000;
  AudioSourceState s;
  s.Clip = AudioClip::FromSamples("ramp", RATE, 1, ramp);
  mixer.Play(s);

  device.AdvanceFrames(300);
  std::vector<float> recent(2 * 400);
  device.CopyRecent(recent);  // more than was mixed: the unmixed front reads as silence
  EXPECT_EQ(recent[0], 0.0f);
  EXPECT_FLOAT_EQ(recent[2 * 100 + 2], 1.0f / 10000);
  EXPECT_FLOAT_EQ(recent[recent.size() - 2], 299.0f / 10000);

  device.AdvanceFrames(2700);  // 3000 mixed in all, the ring wrapped twice
  std::vector<float> last(2 * 1000);
  device.CopyRecent(last);
  for (size_t k = 0; k < 1000; ++k) {
    ASSERT_FLOAT_EQ(last[2 * k], static_cast<float>(2000 + k) / 10000) << "frame " << k;
    ASSERT_FLOAT_EQ(last[2 * k + 1], last[2 * k]);
  }
  EXPECT_EQ(device.KeptFrames(), 1000);
}

}  // namespace
}  // namespace Engine
