#pragma once
// A sound source on a scene object: a clip and how to play it. Playing hands a copy of the
// settings to the mixer; setters reach a voice that is already playing. 3D sources follow their
// node's world position. With PlayOnAwake the source plays whenever it becomes enabled on an active
// object, so an object switched on (by an animation's Active track, say) sounds each time.

#include "platform/audio/AudioVoice.h"
#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace Engine {

class AudioSource : public Component {
 public:
  AudioClipAsset* Clip() const { return clip.Get(); }
  void SetClip(AudioClipAsset* newClip);  // a new clip stops the old one
  float Volume() const { return volume; }
  void SetVolume(float v);
  float Pitch() const { return pitch; }
  void SetPitch(float p);
  bool Loop() const { return loop; }
  void SetLoop(bool l);
  float SpatialBlend() const { return spatialBlend; }
  void SetSpatialBlend(float blend);
  AudioRolloffMode RolloffMode() const { return rolloffMode; }
  void SetRolloffMode(AudioRolloffMode mode);
  bool PlayOnAwake() const { return playOnAwake; }
  void SetPlayOnAwake(bool play) { playOnAwake = play; }

  void Play();  // from the start; nothing without a clip
  void Stop();
  bool IsPlaying() const;
  float Time() const;  // seconds into the clip

  static void RegisterType();

 protected:
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  AudioSourceState State() const;
  void ApplyToVoice();

  // editor-set
  Ref<AudioClipAsset> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  float spatialBlend = 0;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1;
  float maxDistance = 500;
  bool playOnAwake = true;

  AudioVoiceHandle _voice;
};

}  // namespace Engine
