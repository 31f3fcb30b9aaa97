/*
 * Plays clips on an AudioMixer, pulls stereo frames out of it and compares them with levels worked
 * out by hand. Frames are pulled either directly through Mix or, where a test thinks in seconds,
 * through a NullAudioDevice, so sound time advances without a sound card or a clock. Handles
 * returned by Play are then used to ask whether a voice still runs, where it is in its clip, or to
 * change and stop it. The last test instead mixes on a second thread while this one keeps calling
 * the mixer.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/NullAudioDevice.h"

namespace Engine {
namespace {

constexpr int RATE = 48000;

// A steady signal makes each output sample the value times the gains, whatever the position in the
// clip, so expected levels need no waveform.
std::shared_ptr<const AudioClip> Constant(float value, float seconds, int frequency = RATE, int channels = 1,
                                          const char* name = "tone") {
  // Rounded, not truncated, so that a product a hair below a whole number does not lose a frame.
  const size_t frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(frequency)));
  return AudioClip::FromSamples(name, frequency, channels,
                                std::vector<float>(frames * static_cast<size_t>(channels), value));
}

// Everything but the clip keeps its default. A null clip is allowed here, and some tests pass one
// on purpose.
AudioSourceState Source(std::shared_ptr<const AudioClip> clip) {
  AudioSourceState s;
  s.Clip = std::move(clip);
  return s;
}

// Mixes `frames` frames and returns them interleaved.
std::vector<float> MixOut(AudioMixer& mixer, int frames) {
  // The mixer's output is stereo, so frame k sits at 2k (left) and 2k + 1 (right). The buffer's
  // size tells Mix how many frames to make.
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  mixer.Mix(out);
  return out;
}

TEST(AudioMixer, VoicesSumAndTheSumIsClippedToUnit) {
  struct Case {
    float A, B, Expected;
  };
  // The limit applies to the sum: 0.8 + 0.7 = 1.5 comes out as 1, while 0.9 - 0.4 = 0.5 passes
  // unchanged.
  for (const Case& c : {Case{0.25f, 0.5f, 0.75f}, Case{0.8f, 0.7f, 1.0f}, Case{-0.8f, -0.7f, -1.0f},
                        Case{0.9f, -0.4f, 0.5f}}) {
    SCOPED_TRACE(std::to_string(c.A) + " + " + std::to_string(c.B));
    AudioMixer mixer;
    mixer.Play(Source(Constant(c.A, 0.1f)));
    mixer.Play(Source(Constant(c.B, 0.1f)));
    // The clips last 4800 frames, so neither ends within these 64. The first frame is checked as
    // well, so a new voice must start at its full level without fading in.
    const auto out = MixOut(mixer, 64);
    for (float sample : out)
      ASSERT_FLOAT_EQ(sample, c.Expected);
  }
}

TEST(AudioMixer, VolumeAndMasterVolumeScale) {
  struct Case {
    float Volume, Master, Expected;
  };
  // The gains multiply with the clip's 0.5: volume 0.5 and master 0.5 give 0.5 * 0.5 * 0.5 =
  // 0.125.
  for (const Case& c :
       {Case{1, 1, 0.5f}, Case{0.5f, 1, 0.25f}, Case{1, 0.5f, 0.25f}, Case{0.5f, 0.5f, 0.125f}, Case{0, 1, 0},
        Case{1, 0, 0}, Case{3, 1, 0.5f} /* volume is at most 1 */}) {
    SCOPED_TRACE("volume " + std::to_string(c.Volume) + ", master " + std::to_string(c.Master));
    AudioMixer mixer;
    // Set before Play, so the voice starts at its final gain. Changed afterwards, it would glide
    // there and the first samples would not match.
    mixer.SetMasterVolume(c.Master);
    AudioSourceState s = Source(Constant(0.5f, 0.1f));
    s.Volume = c.Volume;
    mixer.Play(s);
    const auto out = MixOut(mixer, 32);
    for (float sample : out)
      ASSERT_FLOAT_EQ(sample, c.Expected);
  }
}

TEST(AudioMixer, GainChangeOnASoundingVoiceGlidesInsteadOfJumping) {
  AudioMixer mixer;
  const AudioVoiceHandle voice = mixer.Play(Source(Constant(1.0f, 1.0f)));
  // The voice must already be sounding at full gain, or there would be no old level to glide from.
  MixOut(mixer, 16);
  mixer.SetMasterVolume(0);

  const int rampFrames = static_cast<int>(AudioMixer::GAIN_RAMP_SECONDS * RATE);
  const auto out = MixOut(mixer, 2 * rampFrames);
  // A straight ramp from 1 to 0 over rampFrames falls by this much per frame, and the 1.01 below
  // leaves room for float rounding. Twice the ramp is mixed so that the end of the buffer shows
  // the level after it has arrived.
  const float maxStep = 1.0f / static_cast<float>(rampFrames);
  float previous = 1;
  for (int k = 0; k < 2 * rampFrames; ++k) {
    const float sample = out[2 * static_cast<size_t>(k)];
    ASSERT_LE(previous - sample, maxStep * 1.01f) << "frame " << k;
    ASSERT_LE(sample, previous) << "frame " << k;
    previous = sample;
  }
  EXPECT_GT(out[0], 0.9f);               // it starts where it was
  EXPECT_EQ(out[out.size() - 1], 0.0f);  // and arrives
  EXPECT_TRUE(mixer.IsPlaying(voice));   // muted is not stopped
}

// Clip length, clip rate against device rate, and pitch decide when a one-shot ends.
TEST(AudioMixer, PitchScalesHowLongAOneShotPlays) {
  struct Case {
    int ClipRate;
    float ClipSeconds;
    float Pitch;
    // The clip's length divided by the pitch: 0.3 s at pitch 0.5 lasts 0.6 s. The clip's own rate
    // must cancel out, since it only sets how far each output frame steps through the clip.
    double ExpectedSeconds;
  };
  for (const Case& c :
       {Case{RATE, 1.0f, 1.0f, 1.0}, Case{RATE, 1.0f, 2.0f, 0.5}, Case{RATE, 1.0f, 0.5f, 2.0},
        Case{22050, 1.0f, 1.0f, 1.0}, Case{22050, 0.5f, 2.0f, 0.25}, Case{44100, 0.3f, 0.5f, 0.6}}) {
    SCOPED_TRACE(std::to_string(c.ClipRate) + " Hz, pitch " + std::to_string(c.Pitch));
    AudioMixer mixer;
    NullAudioDevice device(mixer);
    AudioSourceState s = Source(Constant(0.5f, c.ClipSeconds, c.ClipRate));
    s.Pitch = c.Pitch;
    const AudioVoiceHandle voice = mixer.Play(s);

    // Stops at 98% of the expected time and then goes on to 102%, so the end must fall within 2%
    // either way. For the one-second clip at pitch 2 this is 0.49 s of output, by which time 0.98
    // s of the clip has been used.
    device.Advance(c.ExpectedSeconds * 0.98);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // Time is measured in the clip, so it runs at the pitch.
    EXPECT_NEAR(mixer.Time(voice), c.ExpectedSeconds * 0.98 * c.Pitch, 1e-3);
    device.Advance(c.ExpectedSeconds * 0.04);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    // A finished voice reports time 0 and not the position where it ended.
    EXPECT_EQ(mixer.Time(voice), 0.0f);
  }
}

TEST(AudioMixer, ResamplesByLinearInterpolation) {
  // A 24 kHz clip on a 48 kHz mixer: every other output frame lies halfway between two clip frames;
  // past the last frame the sound fades to silence instead of stopping on a step.
  auto clip = AudioClip::FromSamples("ramp", RATE / 2, 1, {0.0f, 0.5f, 1.0f, 0.5f});
  AudioMixer mixer;
  const AudioVoiceHandle voice = mixer.Play(Source(clip));
  const auto out = MixOut(mixer, 10);
  // Each output frame moves half a clip frame. Frame 1 is halfway between 0 and 0.5, so 0.25.
  // Frame 7 is at position 3.5, halfway between the last 0.5 and silence, so 0.25 again. Frame 8
  // reaches position 4, the end.
  const float expected[] = {0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0};
  for (int k = 0; k < 10; ++k) {
    EXPECT_FLOAT_EQ(out[2 * static_cast<size_t>(k)], expected[k]) << "frame " << k;
    EXPECT_FLOAT_EQ(out[2 * static_cast<size_t>(k) + 1], expected[k]) << "frame " << k;
  }
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(AudioMixer, StereoClipsKeepTheirSidesAndPanBalances) {
  struct Case {
    const char* Label;
    int Channels;
    // Pan only turns down the side it moves away from. At 0.5 the mono clip's left side is 0.5 *
    // (1 - 0.5) = 0.25 and its right side stays 0.5. A stereo clip panned fully right loses its
    // left channel; that sound is not moved over to the right.
    float Pan;
    float Left, Right;
  };
  // A mono clip of 0.5; a stereo clip of 0.5 left, -0.25 right.
  for (const Case& c : {Case{"mono centre", 1, 0, 0.5f, 0.5f}, Case{"mono left", 1, -1, 0.5f, 0},
                        Case{"mono half right", 1, 0.5f, 0.25f, 0.5f},
                        Case{"stereo centre", 2, 0, 0.5f, -0.25f}, Case{"stereo right", 2, 1, 0, -0.25f}}) {
    SCOPED_TRACE(c.Label);
    std::vector<float> samples;
    for (int i = 0; i < 100; ++i) {
      samples.push_back(0.5f);
      if (c.Channels == 2) samples.push_back(-0.25f);
    }
    AudioMixer mixer;
    AudioSourceState s = Source(AudioClip::FromSamples("clip", RATE, c.Channels, samples));
    s.PanStereo = c.Pan;
    mixer.Play(s);
    const auto out = MixOut(mixer, 8);
    // Samples 6 and 7 are the left and right of frame 3.
    EXPECT_FLOAT_EQ(out[6], c.Left);
    EXPECT_FLOAT_EQ(out[7], c.Right);
  }
}

TEST(AudioMixer, LoopingVoicePlaysUntilStopped) {
  // The clip is 4800 frames long. At pitch 2.5 the 4000 frames mixed below use 10000 clip frames,
  // so they cross the loop seam at least twice.
  for (float pitch : {0.5f, 1.0f, 2.5f, AudioSourceState::MAX_PITCH}) {
    SCOPED_TRACE("pitch " + std::to_string(pitch));
    AudioMixer mixer;
    NullAudioDevice device(mixer);
    AudioSourceState s = Source(Constant(0.5f, 0.1f));
    s.Loop = true;
    s.Pitch = pitch;
    const AudioVoiceHandle voice = mixer.Play(s);
    for (int frame = 0; frame < 600; ++frame)
      device.Advance(1.0 / 60);  // ten seconds, 50 to 800 loops
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // The time wraps with the loop, so it stays inside the clip's 0.1 s instead of counting total
    // playing time.
    EXPECT_LT(mixer.Time(voice), 0.1f);
    // Across the seam the last frame blends into the first, so a steady clip stays steady.
    for (float sample : MixOut(mixer, 4000))
      ASSERT_FLOAT_EQ(sample, 0.5f);

    // Unlike a gain change, a stop has no ramp here: the next mixed frame must be exactly 0.
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.PlayingCount(), 0);
    for (float sample : MixOut(mixer, 64))
      ASSERT_EQ(sample, 0.0f);
  }
}

TEST(AudioMixer, StopSilencesOneVoiceAndStaleHandlesAreHarmless) {
  // Two voices make slot reuse certain to be visible: b keeps its slot, and the next Play takes
  // the one a left.
  AudioMixer mixer({.SampleRate = RATE, .VoiceCount = 2});
  const AudioVoiceHandle a = mixer.Play(Source(Constant(0.25f, 1.0f)));
  const AudioVoiceHandle b = mixer.Play(Source(Constant(0.5f, 1.0f)));
  mixer.Stop(a);
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_TRUE(mixer.IsPlaying(b));
  EXPECT_FLOAT_EQ(MixOut(mixer, 4)[0], 0.5f);

  // a's slot is reused by c; the old handle must not reach the new voice.
  const AudioVoiceHandle c = mixer.Play(Source(Constant(0.125f, 1.0f)));
  EXPECT_EQ(c.Index, a.Index);
  // If this state reached c through the old handle, it would mute it and the final level would be
  // 0.5 instead of 0.5 + 0.125 = 0.625.
  AudioSourceState loud = Source(nullptr);
  loud.Volume = 0;
  mixer.Apply(a, loud);
  mixer.Stop(a);
  // A default handle and an index far beyond the two slots must both be ignored, by the calls that
  // change a voice and by the queries below.
  mixer.Stop(AudioVoiceHandle{});
  mixer.Stop(AudioVoiceHandle{999, 1});
  EXPECT_TRUE(mixer.IsPlaying(c));
  EXPECT_FALSE(mixer.IsPlaying(AudioVoiceHandle{}));
  EXPECT_EQ(mixer.Time(AudioVoiceHandle{999, 1}), 0.0f);
  EXPECT_FLOAT_EQ(MixOut(mixer, 4)[0], 0.625f);
}

TEST(AudioMixer, FullPoolStealsTheOldestOrRefuses) {
  struct Case {
    VoiceStealing WhenFull;
    bool FirstSurvives;
    bool ThirdPlays;
    size_t LogLines;
  };
  for (const Case& c :
       {Case{VoiceStealing::Oldest, false, true, 0}, Case{VoiceStealing::Refuse, true, false, 1}}) {
    SCOPED_TRACE(c.WhenFull == VoiceStealing::Oldest ? "steal oldest" : "refuse");
    std::vector<std::string> log;
    AudioMixer mixer({.SampleRate = RATE, .VoiceCount = 2, .WhenFull = c.WhenFull},
                     [&log](std::string_view line) { log.emplace_back(line); });
    std::vector<std::string> played;
    mixer.AddClipPlayedListener([&played](const AudioClip& clip) { played.push_back(clip.Name()); });

    const AudioVoiceHandle first = mixer.Play(Source(Constant(0.1f, 1.0f, RATE, 1, "first")));
    // Lets the first voice sound for 8 frames before the second starts, so which one is oldest is
    // beyond doubt.
    MixOut(mixer, 8);
    const AudioVoiceHandle second = mixer.Play(Source(Constant(0.1f, 1.0f, RATE, 1, "second")));
    const AudioVoiceHandle third = mixer.Play(Source(Constant(0.1f, 1.0f, RATE, 1, "third")));

    EXPECT_EQ(mixer.IsPlaying(first), c.FirstSurvives);
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_EQ(mixer.IsPlaying(third), c.ThirdPlays);
    // A refused Play returns a handle that tests false, so callers can notice the refusal without
    // asking the mixer.
    EXPECT_EQ(static_cast<bool>(third), c.ThirdPlays);
    EXPECT_EQ(mixer.PlayingCount(), 2);
    // Listeners hear only of clips that really start, so the refused third clip is not reported to
    // them.
    EXPECT_EQ(played.size(), c.ThirdPlays ? 3u : 2u);
    ASSERT_EQ(log.size(), c.LogLines);
    if (c.LogLines > 0) {
      EXPECT_NE(log[0].find("'third'"), std::string::npos) << log[0];
    }
  }
}

TEST(AudioMixer, PitchZeroHoldsAVoiceSilentUntilRaised) {
  AudioMixer mixer;
  // Keeps the last 64 frames, which is the 128 floats read back below.
  NullAudioDevice device(mixer, 64);
  AudioSourceState s = Source(Constant(0.5f, 0.5f));
  s.Pitch = 0;
  const AudioVoiceHandle voice = mixer.Play(s);
  // Ten times the clip's length passes, yet the voice neither moves nor ends. Its output must be
  // silence, not the 0.5 of the frame it is held on.
  device.Advance(5.0);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  EXPECT_EQ(mixer.Time(voice), 0.0f);
  std::vector<float> recent(128);
  device.CopyRecent(recent);
  for (float sample : recent)
    ASSERT_EQ(sample, 0.0f);

  s.Pitch = 1;
  mixer.Apply(voice, s);
  device.Advance(0.25);
  EXPECT_NEAR(mixer.Time(voice), 0.25f, 1e-4f);
  // Brings the total at pitch 1 to 0.51 s, just past the clip's 0.5 s.
  device.Advance(0.26);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(AudioMixer, RolloffNeverRisesWithDistance) {
  for (AudioRolloffMode mode : {AudioRolloffMode::Logarithmic, AudioRolloffMode::Linear}) {
    SCOPED_TRACE(mode == AudioRolloffMode::Logarithmic ? "logarithmic" : "linear");
    const float minDistance = 2, maxDistance = 50;
    EXPECT_EQ(RolloffGain(mode, minDistance, maxDistance, 0), 1.0f);
    EXPECT_EQ(RolloffGain(mode, minDistance, maxDistance, minDistance), 1.0f);
    float previous = 1;
    // Starts inside the near distance of 2 and runs to twice the far distance, so both bends of
    // the curve are crossed.
    for (float d = 0; d <= 100; d += 0.5f) {
      const float gain = RolloffGain(mode, minDistance, maxDistance, d);
      ASSERT_LE(gain, previous) << "distance " << d;
      ASSERT_GE(gain, 0.0f) << "distance " << d;
      previous = gain;
    }
    EXPECT_LT(RolloffGain(mode, minDistance, maxDistance, 10), 1.0f);
    // Past the far distance the level no longer changes.
    EXPECT_EQ(RolloffGain(mode, minDistance, maxDistance, 60),
              RolloffGain(mode, minDistance, maxDistance, 90));
  }
  EXPECT_EQ(RolloffGain(AudioRolloffMode::Linear, 2, 50, 50), 0.0f);
  // Beyond the near distance the level here is near distance over distance: 2 / 8 = 0.25.
  EXPECT_FLOAT_EQ(RolloffGain(AudioRolloffMode::Logarithmic, 2, 50, 8), 0.25f);
}

TEST(AudioMixer, SpatialBlendFadesDistantSourcesAndPlacesThemLeftOrRight) {
  // Level heard from a 3D source at `x` on the listener's right axis, for a few blends.
  auto heard = [](float x, float blend, Vector3 listenerRight) {
    AudioMixer mixer;
    mixer.SetListener({.Position = {0, 0, 0}, .Right = listenerRight});
    AudioSourceState s = Source(Constant(0.5f, 0.1f));
    s.SpatialBlend = blend;
    s.RolloffMode = AudioRolloffMode::Linear;
    s.MinDistance = 1;
    s.MaxDistance = 20;
    s.Position = {x, 0, 0};
    mixer.Play(s);
    const auto out = MixOut(mixer, 4);
    return std::pair{out[6], out[7]};
  };
  // The most both sides can add up to: a mono clip of 0.5 at full gain gives 0.5 + 0.5.
  float previous = 1;
  for (float x : {0.5f, 2.0f, 5.0f, 10.0f, 19.0f, 30.0f}) {
    const auto [left, right] = heard(x, 1, Vector3::Right());
    EXPECT_LE(left + right, previous) << "x " << x;
    previous = left + right;
  }
  EXPECT_EQ(previous, 0.0f);  // beyond the far distance of a linear roll-off

  const auto [left, right] = heard(5, 1, Vector3::Right());
  EXPECT_GT(right, left);
  // The source stays at x = 5, but the listener's right now points to negative x, so the source is
  // on the left.
  const auto [turnedLeft, turnedRight] = heard(5, 1, Vector3::Left());  // listener turned around
  EXPECT_GT(turnedLeft, turnedRight);
  const auto [flatLeft, flatRight] = heard(30, 0, Vector3::Right());  // 2D: position ignored
  EXPECT_FLOAT_EQ(flatLeft, 0.5f);
  EXPECT_FLOAT_EQ(flatRight, 0.5f);
  // Half 2D, half 3D: half the level (silent 3D part), balanced halfway towards the source's side.
  const auto [halfLeft, halfRight] = heard(30, 0.5f, Vector3::Right());
  // The gain is 0.5 * 1 for the 2D part plus 0.5 * 0 for the 3D part, so 0.5 * 0.5 = 0.25 a side.
  // The source is fully right, and half blend makes that a pan of 0.5, which halves the left side
  // to 0.125.
  EXPECT_FLOAT_EQ(halfLeft, 0.125f);
  EXPECT_FLOAT_EQ(halfRight, 0.25f);
}

TEST(AudioMixer, ClipPlayedListenersHearEveryStartedClip) {
  AudioMixer mixer;
  std::vector<std::string> heard;
  std::vector<std::string> second;
  const int id =
      mixer.AddClipPlayedListener([&heard](const AudioClip& clip) { heard.push_back(clip.Name()); });
  mixer.AddClipPlayedListener([&second](const AudioClip& clip) { second.push_back(clip.Name()); });

  const auto crack = Constant(0.1f, 0.05f, RATE, 1, "bone_crack");
  mixer.Play(Source(crack));
  mixer.Play(Source(Constant(0.1f, 0.05f, RATE, 1, "coin")));
  mixer.Play(Source(crack));
  mixer.Play(Source(nullptr));  // nothing to play, nothing heard
  // Removed between the third and fourth audible plays, so the first list lacks the last crack
  // while the second list has it.
  mixer.RemoveClipPlayedListener(id);
  mixer.Play(Source(crack));

  EXPECT_EQ(heard, (std::vector<std::string>{"bone_crack", "coin", "bone_crack"}));
  EXPECT_EQ(second, (std::vector<std::string>{"bone_crack", "coin", "bone_crack", "bone_crack"}));
}

TEST(AudioMixer, ListenerMayRemoveItselfWhileBeingCalled) {
  AudioMixer mixer;
  int calls = 0, others = 0;
  // Declared before the listener because the lambda captures it by reference. The real id is
  // stored when the Add call returns, before any Play can call the listener.
  int id = 0;
  id = mixer.AddClipPlayedListener([&](const AudioClip&) {
    ++calls;
    mixer.RemoveClipPlayedListener(id);
  });
  mixer.AddClipPlayedListener([&](const AudioClip&) { ++others; });
  mixer.Play(Source(Constant(0.1f, 0.05f)));
  mixer.Play(Source(Constant(0.1f, 0.05f)));
  EXPECT_EQ(calls, 1);
  // The second listener must hear both plays. A removal in the middle of the first call must not
  // make the mixer skip the one after it.
  EXPECT_EQ(others, 2);
}

TEST(AudioMixer, EmptyClipEndsAtTheFirstMix) {
  AudioMixer mixer;
  // A clip without samples is still a clip, so Play gives a live voice, unlike for a null clip.
  // The voice ends only once a mix finds nothing to read.
  const AudioVoiceHandle voice = mixer.Play(Source(AudioClip::FromSamples("silence", RATE, 1, {})));
  EXPECT_TRUE(mixer.IsPlaying(voice));
  for (float sample : MixOut(mixer, 16))
    ASSERT_EQ(sample, 0.0f);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(AudioMixer, NonFiniteSettingsNeverReachTheOutput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  AudioMixer mixer;
  mixer.SetMasterVolume(nan);
  AudioSourceState s = Source(Constant(0.5f, 0.1f));
  s.Volume = nan;
  s.Pitch = inf;
  s.PanStereo = nan;
  // Full 3D makes the bad distances and positions part of the gain; in plain 2D they would be
  // ignored. Only finite output is required, not a particular level.
  s.SpatialBlend = 1;
  s.MinDistance = nan;
  s.MaxDistance = -inf;
  s.Position = {nan, inf, 0};
  mixer.Play(s);
  mixer.SetListener({.Position = {inf, 0, 0}, .Right = {nan, 0, 0}});
  for (float sample : MixOut(mixer, 64))
    ASSERT_TRUE(std::isfinite(sample));
}

// The SDL device mixes on its own thread while the game plays and stops voices.
TEST(AudioMixer, GameThreadCallsWhileTheDeviceThreadMixes) {
  // Eight voices at 0.2 could add up to 1.6, so the range check below also depends on the mixer's
  // clipping.
  AudioMixer mixer({.SampleRate = RATE, .VoiceCount = 8});
  std::atomic<bool> done = false;
  std::atomic<bool> outOfRange = false;
  std::thread device([&] {
    std::vector<float> buffer(512 * 2);
    while (!done.load()) {
      mixer.Mix(buffer);
      for (float sample : buffer) {
        // Written as a negation so that NaN, which fails every comparison, is caught too. The
        // result goes into an atomic flag that the main thread checks after the join.
        if (!(std::abs(sample) <= 1.0f)) outOfRange = true;
      }
    }
  });
  const auto clip = Constant(0.2f, 0.01f);
  AudioSourceState s = Source(clip);
  std::vector<AudioVoiceHandle> voices;
  for (int i = 0; i < 2000; ++i) {
    s.Pitch = 0.5f + static_cast<float>(i % 5) * 0.5f;
    s.Loop = i % 7 == 0;
    voices.push_back(mixer.Play(s));
    // Reaches back to older handles: at i = 300 it stops voice 150, and the next line updates
    // voice 100. Both may have ended long ago, with their slots in use by newer voices.
    if (i % 3 == 0) mixer.Stop(voices[static_cast<size_t>(i / 2)]);
    mixer.Apply(voices[static_cast<size_t>(i / 3)], s);
    mixer.SetMasterVolume(static_cast<float>(i % 10) / 10);
    (void)mixer.IsPlaying(voices.back());
  }
  // The loop above can finish before the other thread has mixed much, so this waits for at least
  // four buffers.
  while (mixer.FramesMixed() < 4 * 512)
    std::this_thread::yield();  // the device has run alongside
  done = true;
  // The thread uses this function's mixer and flags by reference, so it must end before they go
  // away. After the join no mix can overlap StopAll.
  device.join();
  mixer.StopAll();
  EXPECT_EQ(mixer.PlayingCount(), 0);
  EXPECT_FALSE(outOfRange.load());
}

}  // namespace
}  // namespace Engine
