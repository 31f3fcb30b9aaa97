#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {

namespace {

constexpr int MIN_SAMPLE_RATE = 8000;
constexpr float MIN_PAN_DISTANCE = 1e-4f;  // closer than this a 3D source is heard from the centre

// NaN and infinities from a bad caller become `fallback`, the rest is clamped.
float Sane(float value, float lo, float hi, float fallback) {
  if (!std::isfinite(value)) return fallback;
  return value < lo ? lo : (value > hi ? hi : value);
}

AudioSourceState Sanitized(const AudioSourceState& in) {
  AudioSourceState s = in;
  s.Volume = Sane(in.Volume, 0, 1, 1);
  s.Pitch = Sane(in.Pitch, 0, AudioSourceState::MAX_PITCH, 1);
  s.PanStereo = Sane(in.PanStereo, -1, 1, 0);
  s.SpatialBlend = Sane(in.SpatialBlend, 0, 1, 0);
  s.MinDistance = Sane(in.MinDistance, 0, 1e9f, 1);
  s.MaxDistance = std::max(Sane(in.MaxDistance, 0, 1e9f, 500), s.MinDistance);
  if (!std::isfinite(s.Position.x) || !std::isfinite(s.Position.y) || !std::isfinite(s.Position.z)) {
    s.Position = {};
  }
  return s;
}

float Approach(float from, float to, float step) {
  const float d = to - from;
  if (d > step) return from + step;
  if (d < -step) return from - step;
  return to;
}

// Adds `frames` frames of one voice into `out`, starting at clip position `cursor` (fixed point,
// AudioMixer::CURSOR_ONE per clip frame). Returns false when a one-shot reached its end (then `cursor`
// is past the last frame).
template <int CH>
bool MixFrames(const float* samples, int64_t frameCount, bool loop, uint64_t step, uint64_t& cursor,
               float* out, int frames, float& gainLeft, float& gainRight, float targetLeft, float targetRight,
               float rampStep) {
  constexpr int SHIFT = AudioMixer::CURSOR_FRACTION_BITS;
  constexpr float TO_FRACTION = 1.0f / static_cast<float>(AudioMixer::CURSOR_ONE);
  const uint64_t end = static_cast<uint64_t>(frameCount) << SHIFT;
  const uint64_t lastPair = end - AudioMixer::CURSOR_ONE;  // below this, frame i + 1 is in the clip
  uint64_t c = cursor;
  float gl = gainLeft;
  float gr = gainRight;
  int k = 0;
  while (k < frames) {
    if (gl == targetLeft && gr == targetRight && c < lastPair) {
      // The common case, kept free of the checks below: steady gains, both neighbours in the clip.
      const uint64_t fit = (lastPair - c - 1) / step + 1;  // frames before c reaches lastPair
      const int run = fit < static_cast<uint64_t>(frames - k) ? static_cast<int>(fit) : frames - k;
      for (int r = 0; r < run; ++r, ++k) {
        const float* a = samples + (c >> SHIFT) * CH;
        const float f = static_cast<float>(static_cast<uint32_t>(c)) * TO_FRACTION;
        const float left = a[0] + (a[CH] - a[0]) * f;
        const float right = CH == 2 ? a[1] + (a[CH + 1] - a[1]) * f : left;
        out[2 * k] += left * gl;
        out[2 * k + 1] += right * gr;
        c += step;
      }
      continue;
    }
    if (c >= end) {
      // A run can stride past the end when the step is more than a frame.
      if (!loop) break;
      c %= end;
      continue;
    }

    const int64_t i = static_cast<int64_t>(c >> SHIFT);
    const float f = static_cast<float>(static_cast<uint32_t>(c)) * TO_FRACTION;
    // The frame after the last is the first when looping, silence otherwise.
    const int64_t j = i + 1 < frameCount ? i + 1 : (loop ? 0 : -1);
    const float* a = samples + i * CH;
    float left = a[0];
    float right = CH == 2 ? a[1] : left;
    if (j >= 0) {
      const float* b = samples + j * CH;
      left += (b[0] - left) * f;
      right = CH == 2 ? right + (b[1] - right) * f : left;
    } else {
      left -= left * f;
      right = CH == 2 ? right - right * f : left;
    }
    gl = Approach(gl, targetLeft, rampStep);
    gr = Approach(gr, targetRight, rampStep);
    out[2 * k] += left * gl;
    out[2 * k + 1] += right * gr;
    ++k;
    c += step;
    if (c >= end) {
      if (!loop) break;
      c %= end;
    }
  }
  if (loop && c >= end) c %= end;  // a run that strode past the end as the buffer filled
  cursor = c;
  gainLeft = gl;
  gainRight = gr;
  return c < end;
}

}  // namespace

AudioMixer::AudioMixer(AudioMixerSettings settings, AudioLog log)
    : _sampleRate(std::max(settings.SampleRate, MIN_SAMPLE_RATE)),
      _rampStep(1.0f / (GAIN_RAMP_SECONDS * static_cast<float>(_sampleRate))),
      _whenFull(settings.WhenFull),
      _log(std::move(log)),
      _voices(static_cast<size_t>(std::max(settings.VoiceCount, 1))) {}

AudioMixer::Voice* AudioMixer::Find(AudioVoiceHandle voice) {
  if (voice.Generation == 0 || voice.Index >= _voices.size()) return nullptr;
  Voice& v = _voices[voice.Index];
  return v.Playing && v.Generation == voice.Generation ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(AudioVoiceHandle voice) const {
  return const_cast<AudioMixer*>(this)->Find(voice);
}

void AudioMixer::End(Voice& voice) {
  voice.Playing = false;
  if (++voice.Generation == 0) voice.Generation = 1;  // 0 is the empty handle's
}

AudioVoiceHandle AudioMixer::Play(const AudioSourceState& state) {
  if (!state.Clip) return {};
  AudioVoiceHandle handle;
  std::shared_ptr<const AudioClip> previousClip;  // released after unlocking
  {
    std::lock_guard lock(_mutex);
    Voice* slot = nullptr;
    for (Voice& v : _voices) {
      if (!v.Playing) {
        slot = &v;
        break;
      }
    }
    if (!slot && _whenFull == VoiceStealing::Oldest) {
      slot = &*std::min_element(_voices.begin(), _voices.end(),
                                [](const Voice& a, const Voice& b) { return a.Serial < b.Serial; });
      End(*slot);
    }
    if (slot) {
      previousClip = std::move(slot->State.Clip);
      slot->State = Sanitized(state);
      slot->Cursor = 0;
      slot->Serial = _nextSerial++;
      slot->Playing = true;
      slot->GainsSettled = false;
      handle = {static_cast<uint32_t>(slot - _voices.data()), slot->Generation};
    }
  }
  if (!handle) {
    if (_log) {
      _log("Audio mixer: all " + std::to_string(_voices.size()) + " voices are busy; clip '" +
           state.Clip->Name() + "' was not played");
    }
    return {};
  }
  // By index over the entries there were at the start: a listener added during the call hears the
  // next clip, one removed during the call is blanked and erased afterwards.
  if (_clipPlayedListeners.empty()) return handle;
  const std::shared_ptr<const AudioClip> played = state.Clip;  // `state` may change under a listener
  ++_notifying;
  const size_t count = _clipPlayedListeners.size();
  for (size_t i = 0; i < count; ++i) {
    if (_clipPlayedListeners[i].second) _clipPlayedListeners[i].second(*played);
  }
  if (--_notifying == 0) {
    std::erase_if(_clipPlayedListeners, [](const auto& entry) { return !entry.second; });
  }
  return handle;
}

void AudioMixer::Apply(AudioVoiceHandle voice, const AudioSourceState& state) {
  const AudioSourceState s = Sanitized(state);  // copies the clip pointer; done before locking
  std::lock_guard lock(_mutex);
  Voice* v = Find(voice);
  if (!v) return;
  v->State.Volume = s.Volume;
  v->State.Pitch = s.Pitch;
  v->State.Loop = s.Loop;
  v->State.PanStereo = s.PanStereo;
  v->State.SpatialBlend = s.SpatialBlend;
  v->State.RolloffMode = s.RolloffMode;
  v->State.MinDistance = s.MinDistance;
  v->State.MaxDistance = s.MaxDistance;
  v->State.Position = s.Position;
}

void AudioMixer::Stop(AudioVoiceHandle voice) {
  std::shared_ptr<const AudioClip> clip;
  std::lock_guard lock(_mutex);
  Voice* v = Find(voice);
  if (!v) return;
  End(*v);
  clip = std::move(v->State.Clip);  // destroyed after the lock is released (declared first)
}

void AudioMixer::StopAll() {
  std::vector<std::shared_ptr<const AudioClip>> clips;
  clips.reserve(_voices.size());
  std::lock_guard lock(_mutex);
  for (Voice& v : _voices) {
    if (v.Playing) End(v);
    if (v.State.Clip) clips.push_back(std::move(v.State.Clip));
  }
}

bool AudioMixer::IsPlaying(AudioVoiceHandle voice) const {
  std::lock_guard lock(_mutex);
  return Find(voice) != nullptr;
}

float AudioMixer::Time(AudioVoiceHandle voice) const {
  std::lock_guard lock(_mutex);
  const Voice* v = Find(voice);
  if (!v) return 0;
  return static_cast<float>(static_cast<double>(v->Cursor) / CURSOR_ONE / v->State.Clip->Frequency());
}

int AudioMixer::PlayingCount() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(
      std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.Playing; }));
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(_mutex);
  _masterVolume = Sane(volume, 0, 1, _masterVolume);
}

float AudioMixer::MasterVolume() const {
  std::lock_guard lock(_mutex);
  return _masterVolume;
}

void AudioMixer::SetListener(const AudioListenerPose& pose) {
  std::lock_guard lock(_mutex);
  _listener = pose;
}

AudioListenerPose AudioMixer::Listener() const {
  std::lock_guard lock(_mutex);
  return _listener;
}

int AudioMixer::AddClipPlayedListener(ClipPlayedListener listener) {
  const int id = _nextListenerId++;
  _clipPlayedListeners.emplace_back(id, std::move(listener));
  return id;
}

void AudioMixer::RemoveClipPlayedListener(int id) {
  auto it = std::find_if(_clipPlayedListeners.begin(), _clipPlayedListeners.end(),
                         [id](const auto& entry) { return entry.first == id && entry.second; });
  if (it == _clipPlayedListeners.end()) return;
  if (_notifying > 0) {
    it->second = nullptr;  // Play is walking the list; it erases blanked entries when done
  } else {
    _clipPlayedListeners.erase(it);
  }
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
  const AudioSourceState& s = v.State;
  const AudioClip& clip = *s.Clip;
  if (clip.FrameCount() == 0) {
    End(v);
    return;
  }
  if (s.Pitch <= 0) {
    // Held: nothing sounds, and resuming glides in from silence.
    v.GainLeft = v.GainRight = 0;
    v.GainsSettled = true;
    return;
  }

  float attenuation = 1;
  float pan = s.PanStereo;
  if (s.SpatialBlend > 0) {
    const Vector3 toSource = s.Position - _listener.Position;
    const float distance = toSource.Magnitude();
    const float side = distance > MIN_PAN_DISTANCE
                           ? Sane(Vector3::Dot(toSource, _listener.Right) / distance, -1, 1, 0)
                           : 0.0f;
    const float rolloff = RolloffGain(s.RolloffMode, s.MinDistance, s.MaxDistance, distance);
    attenuation += (rolloff - 1) * s.SpatialBlend;
    pan += (side - pan) * s.SpatialBlend;
  }
  // Balance: the centre keeps both sides at full gain, a side pan fades the other side out.
  const float gain = s.Volume * _masterVolume * attenuation;
  const float targetLeft = gain * std::min(1.0f, 1 - pan);
  const float targetRight = gain * std::min(1.0f, 1 + pan);
  if (!v.GainsSettled) {
    v.GainLeft = targetLeft;
    v.GainRight = targetRight;
    v.GainsSettled = true;
  }

  // Clip frames per output frame, in cursor units. A pitch so small that this rounds to 0 holds.
  const uint64_t step = static_cast<uint64_t>(
      std::llround(static_cast<double>(s.Pitch) * clip.Frequency() / _sampleRate * CURSOR_ONE));
  if (step == 0) return;
  const float* samples = clip.Samples().data();
  const bool sounding = clip.Channels() == 2
                            ? MixFrames<2>(samples, clip.FrameCount(), s.Loop, step, v.Cursor, out, frames,
                                           v.GainLeft, v.GainRight, targetLeft, targetRight, _rampStep)
                            : MixFrames<1>(samples, clip.FrameCount(), s.Loop, step, v.Cursor, out, frames,
                                           v.GainLeft, v.GainRight, targetLeft, targetRight, _rampStep);
  if (!sounding) End(v);
}

void AudioMixer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const int frames = static_cast<int>(out.size() / OUTPUT_CHANNELS);
  if (frames == 0) return;
  std::lock_guard lock(_mutex);
  for (Voice& v : _voices) {
    if (v.Playing) MixVoice(v, out.data(), frames);
  }
  for (float& sample : out)
    sample = sample < -1 ? -1 : (sample > 1 ? 1 : sample);
  _framesMixed += static_cast<uint64_t>(frames);
}

uint64_t AudioMixer::FramesMixed() const {
  std::lock_guard lock(_mutex);
  return _framesMixed;
}

}  // namespace Engine
