#pragma once
// The sound module: one-shot and looping clips on pooled audio sources, button click sounds by the
// button's meaning, and the player's sound switch, which mutes the whole game through the
// listener's master volume.

#include <memory>
#include <optional>

#include "core/SimplePool.h"
#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/audio/engine/AudioSource.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace KelTemplateNamespace {

class AudioModule : public Engine::Component {
 public:
  static constexpr const char* AUDIO_ENABLED_KEY = "AudioEnabled";
  static constexpr const char* VOLUME_FADE_ID = "VolumeFade";

  // The meaning of a clicked button, which chooses its click sound.
  enum class ButtonState { Neutral = 0, Positive = 1, Negative = 2 };

  // The stored switch: read once from the settings store (on when the stored value is 1, or when
  // nothing is stored), written through and saved on every change.
  bool AudioEnabled();
  void SetAudioEnabled(bool enabled);

  // The listener's master volume, optionally faded in unscaled time; 0 while sound is off.
  void SetVolume(float value, float fadeDuration = 0.0f);

  // Plays a clip on a pooled source and returns the source; null when the clip is missing. A
  // one-shot source goes back to the pool by itself once the clip has had time to finish; a
  // looping one is stopped and returned by its caller with Pool.
  Engine::AudioSource* Play2DClip(const Engine::AudioClipAsset* clip, bool isLooping, float pitch = 1.0f);
  Engine::AudioSource* Play3DClip(const Engine::AudioClipAsset* clip, Engine::Vector3 position,
                                  bool isLooping, float pitch = 1.0f);
  void PlayButtonClickAudio(ButtonState buttonState);

  Engine::AudioSource* FetchAudioSource();
  void Pool(Engine::AudioSource* source);

  bool ButtonClickSoundEnabled = false;  // whether button clicks make a sound

  int PooledSourceCount() const { return audioSources ? audioSources->Count() : 0; }
  static void RegisterType();

 protected:
  void Awake() override;

 private:
  Engine::AudioSource* PlayClip(const Engine::AudioClipAsset* clip, bool isLooping, float pitch,
                                float spatialBlend, const Engine::Vector3* position);
  static Engine::AudioSource* CreateSource();

  // editor-set
  Engine::Ref<Engine::AudioClipAsset> neutralButtonClick;
  Engine::Ref<Engine::AudioClipAsset> positiveButtonClick;
  Engine::Ref<Engine::AudioClipAsset> negativeButtonClick;

  std::unique_ptr<SimplePool<Engine::AudioSource>> audioSources;
  std::optional<bool> audioEnabled;
};

}  // namespace KelTemplateNamespace
