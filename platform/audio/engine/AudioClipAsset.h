#pragma once
// A sound as content names it: an asset file {"type": "AudioClip", "fields": {"file": "sounds/x.wav"}}
// whose samples are read from the 16-bit PCM WAV file when the asset loads.

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Asset.h"

namespace Engine {

class AudioClipAsset : public Asset {
 public:
  std::string File;  // relative to the content folder

  // Null when the file was missing or broken (reported when the asset loaded).
  const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
  float Length() const { return _clip ? _clip->Length() : 0.0f; }
  void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }

  void OnLoaded(LoadContext& context) override;
  static void RegisterType();

 private:
  std::shared_ptr<AudioClip> _clip;
};

}  // namespace Engine
