// The sound module: the stored switch, pooled sources, one-shot returns, clicks and volume fades.

#include <gtest/gtest.h>

#include "core/KelTemplate.h"
#include "platform/audio/engine/Audio.h"
#include "platform/loop/Time.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Settings.h"
#include "services/AudioModule.h"
#include "services/WaitForClipAnimation.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;

namespace {

// Each test starts one frame after boot.
class Sound : public ::testing::Test {
 protected:
  Sound() : w(Testing::Booted()) { w.Step(); }
  AudioModule& Audio() { return *KelTemplate::Audio(); }
  float Master() { return Engine::Audio::Current().MasterVolume(); }
  // A clip of `seconds` made in memory.
  Engine::AudioClipAsset* Clip(float seconds) {
    auto asset = std::make_unique<Engine::AudioClipAsset>();
    asset->SetName("test_clip");
    const int rate = 22050;
    // The sample count is seconds times rate, so 0.5 s gives 11025 mono samples, all at 0.1. The
    // resources take ownership of the asset, so the returned pointer is not the test's to delete.
    asset->SetClip(Engine::AudioClip::FromSamples(
        "test_clip", rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), 0.1f)));
    return Engine::Resources::Current().Adopt(std::move(asset));
  }
  Testing::TestWorld w;
};

}  // namespace

TEST_F(Sound, TheSwitchIsOnWithoutAStoredValue) {
  EXPECT_TRUE(Audio().AudioEnabled());
  EXPECT_EQ(Master(), 1.0f);
}

// Only a stored 1 counts as on; 2 and -1 mute just as 0 does. The file has to be written before
// the world boots on that folder, hence a new folder and a new world for each value.
TEST(SoundSwitch, AStoredValueOtherThanOneMeansOff) {
  for (int stored : {0, 2, -1}) {
    Testing::TempDirectory dir("switch");
    const auto data = dir.Path();
    Testing::WriteFile(data / "settings.json",
                       R"({"ints": {"AudioEnabled": )" + std::to_string(stored) + R"(}, "strings": {}})");
    Testing::TestWorld run(Testing::Booted({.DataDirectory = data}));
    EXPECT_FALSE(KelTemplate::Audio()->AudioEnabled()) << stored;
    EXPECT_EQ(Engine::Audio::Current().MasterVolume(), 0.0f);
  }
}

TEST(SoundSwitch, TurningItOffMutesAtOnceAndSurvivesARestart) {
  Testing::TempDirectory dir("restart");
  const auto data = dir.Path();
  {
    Testing::TestWorld run(Testing::Booted({.DataDirectory = data}));
    KelTemplate::Audio()->SetAudioEnabled(false);
    EXPECT_EQ(Engine::Audio::Current().MasterVolume(), 0.0f);
    EXPECT_FALSE(run.TraceEvents("settings").empty());
  }
  Testing::TestWorld again(Testing::Booted({.DataDirectory = data}));
  EXPECT_FALSE(KelTemplate::Audio()->AudioEnabled());
  EXPECT_EQ(Engine::Audio::Current().MasterVolume(), 0.0f);
}

// The source is held for the clip's plain length in unscaled time. At pitch 2 the 1.2 s clip falls
// silent after 0.6 s, yet the source is still out at 1.1 s and back at 1.3 s, even though the time
// scale is 0.
TEST_F(Sound, AOneShotSourceReturnsAfterTheClipsLengthInRealTimeWhateverThePitchAndScale) {
  Engine::AudioClipAsset* clip = Clip(1.2f);
  const int pooled = Audio().PooledSourceCount();
  Engine::Time::SetTimeScale(0);
  Engine::AudioSource* source = Audio().Play2DClip(clip, false, 2.0f);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(Audio().PooledSourceCount(), pooled - 1);
  w.StepSeconds(1.1);
  EXPECT_EQ(Audio().PooledSourceCount(), pooled - 1);
  w.StepSeconds(0.2);
  EXPECT_EQ(Audio().PooledSourceCount(), pooled);
  EXPECT_FALSE(source->IsPlaying()) << "at pitch 2 the clip ended after 0.6 s";
  ASSERT_FALSE(w.TraceEvents("sound").empty());
  EXPECT_EQ(w.TraceEvents("sound").back()["clip"], "test_clip");
}

// The first clip is still playing when the second starts, so its source cannot be shared. After
// 0.6 s both 0.5 s clips are over and the pool holds both sources.
TEST_F(Sound, TwoOverlappingClipsUseTwoSourcesAndAMissingClipPlaysNothing) {
  Engine::AudioClipAsset* clip = Clip(0.5f);
  Engine::AudioSource* a = Audio().Play2DClip(clip, false);
  Engine::AudioSource* b = Audio().Play2DClip(clip, false);
  EXPECT_NE(a, b);
  EXPECT_EQ(Audio().Play2DClip(nullptr, false), nullptr);
  w.StepSeconds(0.6);
  EXPECT_EQ(Audio().PooledSourceCount(), 2);
}

// A looping source has no end at which it could return by itself: after 1 s, five times the clip's
// length, it still plays. The caller has to stop it and pass it to Pool, after which the next
// fetch hands out the same source.
TEST_F(Sound, ALoopingClipKeepsItsSourceUntilGivenBack) {
  Engine::AudioSource* loop = Audio().Play2DClip(Clip(0.2f), true);
  w.StepSeconds(1);
  EXPECT_TRUE(loop->IsPlaying());
  loop->Stop();
  Audio().Pool(loop);
  EXPECT_EQ(Audio().FetchAudioSource(), loop);
}

// Loading a scene destroys the source that had gone back to the pool, so the pool must not hand it
// out again.
TEST_F(Sound, AfterASceneChangeTheNextClipGetsANewSource) {
  Engine::AudioSource* before = Audio().Play2DClip(Clip(0.1f), false);
  w.StepSeconds(0.2);
  // The Ref turns false once its object is destroyed; the raw pointer could not show that.
  Engine::Ref<Engine::AudioSource> old = before;
  Engine::SceneManager::Current().LoadScene(0);
  w.Step();
  EXPECT_FALSE(old);
  Engine::AudioSource* after = Audio().Play2DClip(Clip(0.1f), false);
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(after->IsDestroyed());
}

// The job must still recognise its source after destruction, when IsValid is already false, and
// must not confuse it with null or another source. After Clear it matches nothing.
TEST_F(Sound, AClipWaitKnowsItsSourceByIdentityAlsoOnceTheSourceIsDestroyed) {
  WaitForClipAnimation unused;
  EXPECT_FALSE(unused.CheckAnimatedObject(nullptr)) << "a job without a source animates nothing";

  Engine::AudioSource* source = Audio().FetchAudioSource();
  Engine::AudioSource* other = Audio().FetchAudioSource();
  WaitForClipAnimation job;
  job.Initialize(source);
  Engine::Object::Destroy(source);
  EXPECT_FALSE(job.IsValid());
  EXPECT_TRUE(job.CheckAnimatedObject(source));
  EXPECT_FALSE(job.CheckAnimatedObject(other));
  EXPECT_FALSE(job.CheckAnimatedObject(nullptr));
  job.Clear();
  EXPECT_FALSE(job.CheckAnimatedObject(source));
}

// One click is heard, and the trace count must then stay at before + 1 through all the silent
// calls, the last of which passes a value outside the enum.
TEST_F(Sound, ButtonClicksPlayOnlyWithSoundAndClicksOn) {
  Audio().ButtonClickSoundEnabled = true;  // the first level's flow silences clicks
  const size_t before = w.TraceEvents("sound").size();
  Audio().PlayButtonClickAudio(AudioModule::ButtonState::Positive);
  ASSERT_EQ(w.TraceEvents("sound").size(), before + 1);
  EXPECT_EQ(w.TraceEvents("sound").back()["clip"], "button_click_positive");
  Audio().ButtonClickSoundEnabled = false;
  Audio().PlayButtonClickAudio(AudioModule::ButtonState::Negative);
  // Switched back on so that the silence of the next calls comes from the sound switch alone.
  Audio().ButtonClickSoundEnabled = true;
  Audio().SetAudioEnabled(false);
  Audio().PlayButtonClickAudio(AudioModule::ButtonState::Neutral);
  Audio().PlayButtonClickAudio(static_cast<AudioModule::ButtonState>(7));
  EXPECT_EQ(w.TraceEvents("sound").size(), before + 1);
}

// SetVolume takes the target and the duration in seconds. The time scale is 0 throughout, so any
// movement of the volume proves that the fade runs on unscaled time.
TEST_F(Sound, VolumeFadesInUnscaledTimeAndANewFadeStartsWhereTheOldOneIs) {
  Engine::Time::SetTimeScale(0);
  Audio().SetVolume(0.0f, 1.0f);
  w.StepSeconds(0.5);
  const float midway = Master();
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 1.0f);
  Audio().SetVolume(midway, 1.0f);  // equal: changes nothing, the fade goes on
  w.StepSeconds(0.1);
  EXPECT_LT(Master(), midway);
  const float reached = Master();
  // The new fade has to begin at the volume reached so far; a jump back to 0 would show as a value
  // below it after one frame.
  Audio().SetVolume(1.0f, 1.0f);
  w.Step();
  EXPECT_GE(Master(), reached);
  w.StepSeconds(1.1);
  EXPECT_EQ(Master(), 1.0f);
  // With the switch off, even an immediate change to 0.5 must not make anything audible.
  Audio().SetAudioEnabled(false);
  Audio().SetVolume(0.5f, 0);
  EXPECT_EQ(Master(), 0.0f) << "with sound off the volume stays 0";
}
