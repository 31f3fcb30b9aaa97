#include "services/AudioModule.h"

#include "platform/scene/TypeRegistry.h"

namespace KelTemplateNamespace {

// Sound arrives with the audio engine; until then nothing plays.
Engine::AudioSource* AudioModule::Play2DClip(const Engine::AudioClip*, bool, float) { return nullptr; }
void AudioModule::PlayButtonClickAudio(ButtonState) {}

void AudioModule::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  r.Enum<ButtonState>("ButtonState", {{"Neutral", 0}, {"Positive", 1}, {"Negative", 2}});
  r.Component<AudioModule>("AudioModule");
}

}  // namespace KelTemplateNamespace
