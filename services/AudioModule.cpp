/*
 * Plays clips on audio sources taken from a pool and controls loudness through one master volume,
 * which the stored sound switch sets to 1 or 0. Play2DClip, Play3DClip and the button clicks all
 * end in PlayClip. A one-shot then gets a WaitForClipAnimation that hands its source back through
 * Pool, while a looping source stays out until its caller does so. Awake has to run before a
 * source is requested, since it creates the pool.
 */
#include "services/AudioModule.h"

#include "core/AnimationSystem.h"
#include "platform/audio/engine/Audio.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/storage/Settings.h"
#include "platform/tween/Tweens.h"
#include "services/WaitForClipAnimation.h"

namespace KelTemplateNamespace {

Engine::AudioSource* AudioModule::CreateSource() {
  // A source of the active scene: it dies with the scene and the pool makes a new one.
  Engine::SceneObject* object = Engine::SceneObject::Create("ReusableAudioSource");
  auto* source = object->AddComponent<Engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetRolloffMode(Engine::AudioRolloffMode::Linear);
  return source;
}

void AudioModule::Awake() {
  // The last function sets the volume to 1, so that one user's volume change does not stay on a
  // shared source.
  audioSources = std::make_unique<SimplePool<Engine::AudioSource>>(
      1, &AudioModule::CreateSource, nullptr, [](Engine::AudioSource* s) { s->SetVolume(1); });
  Engine::Audio::Current().SetMasterVolume(AudioEnabled() ? 1.0f : 0.0f);
}

bool AudioModule::AudioEnabled() {
  if (!audioEnabled) audioEnabled = Engine::Settings::Current().GetInt(AUDIO_ENABLED_KEY, 1) == 1;
  return *audioEnabled;
}

void AudioModule::SetAudioEnabled(bool enabled) {
  audioEnabled = enabled;
  Engine::Audio::Current().SetMasterVolume(enabled ? 1.0f : 0.0f);
  Engine::Settings& settings = Engine::Settings::Current();
  settings.SetInt(AUDIO_ENABLED_KEY, enabled ? 1 : 0);
  settings.Save();
}

void AudioModule::SetVolume(float value, float fadeDuration) {
  // While sound is off every request becomes 0, so a fade to 0.8 cannot undo the mute.
  if (!AudioEnabled()) value = 0;
  Engine::Audio& audio = Engine::Audio::Current();
  if (value == audio.MasterVolume()) return;
  // An earlier fade has to go first, or it would keep writing the master volume over the new
  // value, immediate or faded.
  Engine::Tweens::KillById(VOLUME_FADE_ID, false);
  if (fadeDuration <= 0) {
    audio.SetMasterVolume(value);
    return;
  }
  Engine::Tweens::To([] { return Engine::Audio::Current().MasterVolume(); },
                     [](float v) { Engine::Audio::Current().SetMasterVolume(v); }, value, fadeDuration)
      .SetId(VOLUME_FADE_ID)
      .SetEase(Engine::Ease::InQuad)
      .SetUpdate(true);
}

Engine::AudioSource* AudioModule::PlayClip(const Engine::AudioClipAsset* clip, bool isLooping, float pitch,
                                           float spatialBlend, const Engine::Vector3* position) {
  if (Engine::Object::IsNone(clip)) return nullptr;
  // A pooled source still carries its last user's settings, so clip, loop, blend and pitch are all
  // set again before Play.
  Engine::AudioSource* source = audioSources->Pop();
  if (!source) return nullptr;
  source->SetClip(const_cast<Engine::AudioClipAsset*>(clip));
  source->SetLoop(isLooping);
  source->SetSpatialBlend(spatialBlend);
  source->SetPitch(pitch);
  if (position) source->GetNode().SetLocalPosition(*position);
  source->Play();
  // Has to follow SetClip, because the job takes its waiting time from the source's clip.
  if (!isLooping) AnimationSystem<WaitForClipAnimation>::NewAnimation()->Initialize(source);
  return source;
}

Engine::AudioSource* AudioModule::Play2DClip(const Engine::AudioClipAsset* clip, bool isLooping,
                                             float pitch) {
  return PlayClip(clip, isLooping, pitch, 0, nullptr);
}

Engine::AudioSource* AudioModule::Play3DClip(const Engine::AudioClipAsset* clip, Engine::Vector3 position,
                                             bool isLooping, float pitch) {
  return PlayClip(clip, isLooping, pitch, 1, &position);
}

void AudioModule::PlayButtonClickAudio(ButtonState buttonState) {
  // Muted clicks end here without taking a source; PlayClip itself does not look at the switch and
  // would play them silently.
  if (!AudioEnabled() || !ButtonClickSoundEnabled) return;
  const Engine::AudioClipAsset* clip = nullptr;
  switch (buttonState) {
    case ButtonState::Neutral:
      clip = neutralButtonClick.Get();
      break;
    case ButtonState::Positive:
      clip = positiveButtonClick.Get();
      break;
    case ButtonState::Negative:
      clip = negativeButtonClick.Get();
      break;
    default:
      return;
  }
  // A button state without an assigned clip passes none, which PlayClip turns away.
  Play2DClip(clip, false, 1);
}

Engine::AudioSource* AudioModule::FetchAudioSource() {
  return audioSources->Pop();
}

void AudioModule::Pool(Engine::AudioSource* source) {
  audioSources->Push(source);
}

void AudioModule::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  // These numbers repeat the enumerators' values in the header and have to change with them.
  r.Enum<ButtonState>("ButtonState", {{"Neutral", 0}, {"Positive", 1}, {"Negative", 2}});
  r.Component<AudioModule>("AudioModule")
      .Field("neutralButtonClick", &AudioModule::neutralButtonClick)
      .Field("positiveButtonClick", &AudioModule::positiveButtonClick)
      .Field("negativeButtonClick", &AudioModule::negativeButtonClick)
      .Field("ButtonClickSoundEnabled", &AudioModule::ButtonClickSoundEnabled);
}

}  // namespace KelTemplateNamespace
