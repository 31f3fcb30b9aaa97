/*
 * Turns elapsed game time into whole sample frames and pulls them through the mixer, so playback
 * moves only when the caller advances it. Update leads to Advance, which converts seconds to
 * frames, and then to AdvanceFrames, which mixes in chunks into one reused buffer and copies them
 * to the ring if there is one. CopyRecent reads that ring back, using the write position and the
 * frame total that AdvanceFrames maintains.
 */
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace Engine {

NullAudioDevice::NullAudioDevice(AudioMixer& mixer, int keptFrames)
    : _mixer(mixer),
      _chunk(static_cast<size_t>(CHUNK_FRAMES) * AudioMixer::OUTPUT_CHANNELS),
      _ring(static_cast<size_t>(std::max(keptFrames, 0)) * AudioMixer::OUTPUT_CHANNELS) {}

void NullAudioDevice::Advance(double seconds) {
  if (_paused || !std::isfinite(seconds) || seconds <= 0) return;
  _pendingFrames += seconds * _mixer.SampleRate();
  // At 48000 Hz, steps of 0.00001 s add 0.48 frames each: two mix nothing, the third reaches 1.44,
  // mixes one frame and carries 0.44.
  const double whole = std::floor(_pendingFrames);
  _pendingFrames -= whole;
  AdvanceFrames(static_cast<int64_t>(whole));
}

void NullAudioDevice::AdvanceFrames(int64_t frames) {
  if (_paused) return;
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, CHUNK_FRAMES));
    const std::span<float> chunk(_chunk.data(), static_cast<size_t>(n) * AudioMixer::OUTPUT_CHANNELS);
    _mixer.Mix(chunk);
    if (!_ring.empty()) {
      for (float sample : chunk) {
        _ring[_ringWrite] = sample;
        if (++_ringWrite == _ring.size()) _ringWrite = 0;
      }
    }
    frames -= n;
    _framesPulled += static_cast<uint64_t>(n);
  }
}

void NullAudioDevice::CopyRecent(std::span<float> out) const {
  std::fill(out.begin(), out.end(), 0.0f);
  const size_t samples = out.size() - out.size() % AudioMixer::OUTPUT_CHANNELS;
  const size_t mixed = static_cast<size_t>(
      std::min<uint64_t>(_framesPulled * AudioMixer::OUTPUT_CHANNELS, uint64_t{_ring.size()}));
  // With an 8-sample ring, _ringWrite 2 and 4 samples wanted, reading starts at (2 + 8 - 4) % 8 =
  // 6 and takes 6, 7, 0, 1. Adding the size first keeps the unsigned subtraction from wrapping,
  // and the max avoids a modulo by zero when nothing is kept.
  const size_t available = std::min(samples, mixed);
  // The newest `available` samples end just before _ringWrite; they go to the end of `out`.
  const size_t first = (_ringWrite + _ring.size() - available) % std::max<size_t>(_ring.size(), 1);
  const size_t offset = samples - available;
  for (size_t k = 0; k < available; ++k)
    out[offset + k] = _ring[(first + k) % _ring.size()];
}

}  // namespace Engine
