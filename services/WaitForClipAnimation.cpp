/*
 * Adds up frame times to the clip's length, then pools the source and returns false: 0.5 seconds
 * at 0.2 per call ends on the third.
 */
#include "services/WaitForClipAnimation.h"

#include "core/KelTemplate.h"
#include "services/AudioModule.h"

namespace KelTemplateNamespace {

void WaitForClipAnimation::Initialize(Engine::AudioSource* source) {
  audioSource = source;
  _target = source;
  const Engine::AudioClipAsset* clip = source ? source->Clip() : nullptr;
  // Without a clip the first Execute already returns the source.
  delay = clip ? clip->Length() : 0;
  t = 0;
}

bool WaitForClipAnimation::Execute(float deltaTime) {
  t += deltaTime;
  if (t < delay) return true;
  if (AudioModule* audio = KelTemplate::Audio()) audio->Pool(audioSource.Get());
  return false;
}

}  // namespace KelTemplateNamespace
