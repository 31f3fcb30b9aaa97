#pragma once
// Gives a one-shot clip's audio source back to the sound module's pool once the clip has had time
// to finish. Runs in unscaled time and ignores the pitch.

#include "core/IAnimationJob.h"
#include "platform/audio/engine/AudioSource.h"
#include "platform/object/Ref.h"

namespace KelTemplateNamespace {

class WaitForClipAnimation : public IAnimationJob {
 public:
  void Initialize(Engine::AudioSource* source);

  bool Execute(float deltaTime) override;
  bool CheckAnimatedObject(const void* animatedObject) const override {
    return animatedObject == audioSource.Get();
  }
  bool IsValid() const override { return static_cast<bool>(audioSource); }
  void Clear() override { audioSource.Reset(); }

 private:
  Engine::Ref<Engine::AudioSource> audioSource;
  float delay = 0;  // the clip's length, seconds
  float t = 0;      // seconds since the clip started
};

}  // namespace KelTemplateNamespace
