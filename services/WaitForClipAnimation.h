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
  // Identity with the source it was given, also once that source is destroyed; false without one.
  bool CheckAnimatedObject(const void* animatedObject) const override {
    return animatedObject && animatedObject == _target;
  }
  bool IsValid() const override { return static_cast<bool>(audioSource); }
  void Clear() override {
    audioSource.Reset();
    _target = nullptr;
  }

 private:
  Engine::Ref<Engine::AudioSource> audioSource;
  const void* _target = nullptr;  // the source's identity, kept after the source is destroyed
  float delay = 0;                // the clip's length, seconds
  float t = 0;                    // seconds since the clip started
};

}  // namespace KelTemplateNamespace
