/*
 * Keeps a scene object's sound settings and drives at most one mixer voice through a handle. Play
 * sends the mixer a snapshot built by State, and later changes reach the voice as fresh snapshots
 * through ApplyToVoice. Enabling can start playback, and disabling ends it.
 */
#include "platform/audio/engine/AudioSource.h"

#include "platform/audio/engine/Audio.h"
#include "platform/loop/World.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

AudioSourceState AudioSource::State() const {
  AudioSourceState s;
  if (const AudioClipAsset* c = clip.Get()) s.Clip = c->Clip();
  s.Volume = volume;
  s.Pitch = pitch;
  s.Loop = loop;
  s.SpatialBlend = spatialBlend;
  s.RolloffMode = rolloffMode;
  s.MinDistance = minDistance;
  s.MaxDistance = maxDistance;
  s.Position = GetNode().Position();
  return s;
}

// Resends the whole state, not just the changed field. A voice that has ended leaves a stale
// handle, which Apply ignores.
void AudioSource::ApplyToVoice() {
  if (_voice) Audio::Current().Mixer().Apply(_voice, State());
}

void AudioSource::SetClip(AudioClipAsset* newClip) {
  // Setting the same clip again leaves the sound playing.
  if (clip.Get() == newClip) return;
  Stop();
  clip = newClip;
}

void AudioSource::SetVolume(float v) {
  volume = v;
  ApplyToVoice();
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  ApplyToVoice();
}

void AudioSource::SetLoop(bool l) {
  loop = l;
  ApplyToVoice();
}

void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend = blend;
  ApplyToVoice();
}

void AudioSource::SetRolloffMode(AudioRolloffMode mode) {
  rolloffMode = mode;
  ApplyToVoice();
}

void AudioSource::Play() {
  AudioMixer& mixer = Audio::Current().Mixer();
  mixer.Stop(_voice);
  // Cleared before the clip check, so a source without a clip ends up with an empty handle.
  _voice = {};
  const AudioClipAsset* c = clip.Get();
  if (!c || !c->Clip()) return;
  _voice = mixer.Play(State());
}

void AudioSource::Stop() {
  // Without a world the mixer isn't looked up; the handle is just dropped.
  if (_voice && World::Exists()) Audio::Current().Mixer().Stop(_voice);
  _voice = {};
}

bool AudioSource::IsPlaying() const {
  return _voice && Audio::Current().Mixer().IsPlaying(_voice);
}

float AudioSource::Time() const {
  return _voice ? Audio::Current().Mixer().Time(_voice) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::LateUpdate() {
  // Follows a moving node; 2D sounds ignore position, so they skip the per-frame update.
  if (spatialBlend > 0 && IsPlaying()) ApplyToVoice();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::RegisterType() {
  auto& r = TypeRegistry::Instance();
  // These numbers must match the enum's declaration order.
  r.Enum<AudioRolloffMode>("AudioRolloffMode", {{"Logarithmic", 0}, {"Linear", 1}});
  r.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace Engine
