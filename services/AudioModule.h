#pragma once
// The sound module: 2D clips on pooled sources, button click sounds and the sound switch.

#include "platform/object/Component.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace KelTemplateNamespace {

class AudioModule : public Engine::Component {
 public:
  // The meaning of a clicked button, which chooses its click sound.
  enum class ButtonState { Neutral = 0, Positive = 1, Negative = 2 };

  Engine::AudioSource* Play2DClip(const Engine::AudioClip* clip, bool isLooping, float pitch = 1.0f);
  void PlayButtonClickAudio(ButtonState buttonState);
  bool AudioEnabled() const { return _audioEnabled; }
  void SetAudioEnabled(bool enabled) { _audioEnabled = enabled; }
  void SetButtonClickSoundEnabled(bool enabled) { _buttonClickSoundEnabled = enabled; }

  static void RegisterType();

 private:
  bool _audioEnabled = true;
  bool _buttonClickSoundEnabled = true;
};

}  // namespace KelTemplateNamespace
