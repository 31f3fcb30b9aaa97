// Mixer cost per device buffer, and proof that mixing and replaying allocate nothing: the counting
// operator new of bench/support reports heap allocations per iteration (expected 0).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/NullAudioDevice.h"

namespace {

using namespace Engine;

constexpr int DEVICE_RATE = 48000;
constexpr int VOICES = 32;
constexpr int FRAMES_10_MS = DEVICE_RATE / 100;

// A few seconds of a tone, so voices keep sounding for the whole run (and loop).
std::shared_ptr<const AudioClip> Tone(int frequency, int channels, float hz) {
  const int frames = frequency * 3;
  std::vector<float> samples(static_cast<size_t>(frames * channels));
  for (int i = 0; i < frames; ++i) {
    const float s = 0.1f * std::sin(6.2831853f * hz * static_cast<float>(i) / static_cast<float>(frequency));
    for (int c = 0; c < channels; ++c)
      samples[static_cast<size_t>(i * channels + c)] = s;
  }
  return AudioClip::FromSamples("tone", frequency, channels, std::move(samples));
}

// A game-like mix: 22050 Hz mono effects and 44100 Hz stereo ones, different pitches, a third 3D.
std::vector<AudioSourceState> Sources() {
  const auto mono = Tone(22050, 1, 440);
  const auto stereo = Tone(44100, 2, 330);
  std::vector<AudioSourceState> sources;
  for (int i = 0; i < VOICES; ++i) {
    AudioSourceState s;
    s.Clip = i % 2 == 0 ? mono : stereo;
    s.Loop = true;
    s.Pitch = 0.75f + 0.05f * static_cast<float>(i % 10);
    s.Volume = 0.8f;
    if (i % 3 == 0) {
      s.SpatialBlend = 1;
      s.Position = {static_cast<float>(i), 0, 2};
    }
    sources.push_back(s);
  }
  return sources;
}

void ReportAllocations(benchmark::State& state, const Bench::AllocationScope& scope) {
  const uint64_t allocations = scope.Count();
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

// 32 voices for 10 ms of 48 kHz stereo: one device buffer.
void BM_Mix32Voices10ms(benchmark::State& state) {
  AudioMixer mixer({.SampleRate = DEVICE_RATE, .VoiceCount = VOICES});
  for (const AudioSourceState& s : Sources())
    mixer.Play(s);
  std::vector<float> out(FRAMES_10_MS * AudioMixer::OUTPUT_CHANNELS);
  mixer.Mix(out);
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    mixer.Mix(out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, allocations);
  state.SetItemsProcessed(state.iterations() * FRAMES_10_MS * VOICES);  // voice-frames
}
BENCHMARK(BM_Mix32Voices10ms);

// The same buffer while every voice's volume glides (a master-volume fade each buffer).
void BM_Mix32Voices10msFading(benchmark::State& state) {
  AudioMixer mixer({.SampleRate = DEVICE_RATE, .VoiceCount = VOICES});
  for (const AudioSourceState& s : Sources())
    mixer.Play(s);
  std::vector<float> out(FRAMES_10_MS * AudioMixer::OUTPUT_CHANNELS);
  const Bench::AllocationScope allocations;
  int k = 0;
  for (auto _ : state) {
    mixer.SetMasterVolume((k++ & 1) ? 0.2f : 1.0f);
    mixer.Mix(out);
    benchmark::DoNotOptimize(out.data());
  }
  ReportAllocations(state, allocations);
  state.SetItemsProcessed(state.iterations() * FRAMES_10_MS * VOICES);
}
BENCHMARK(BM_Mix32Voices10msFading);

// Steady-state churn: a full pool of one-shots restarted (stealing) and mixed each iteration.
void BM_Play32AndMix10ms(benchmark::State& state) {
  AudioMixer mixer({.SampleRate = DEVICE_RATE, .VoiceCount = VOICES});
  std::vector<AudioSourceState> sources = Sources();
  for (AudioSourceState& s : sources)
    s.Loop = false;
  std::vector<float> out(FRAMES_10_MS * AudioMixer::OUTPUT_CHANNELS);
  for (const AudioSourceState& s : sources)
    mixer.Play(s);
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    for (const AudioSourceState& s : sources)
      benchmark::DoNotOptimize(mixer.Play(s));
    mixer.Mix(out);
    benchmark::DoNotOptimize(out.data());
  }
  ReportAllocations(state, allocations);
}
BENCHMARK(BM_Play32AndMix10ms);

// The headless device at 60 frames per second: one game frame of audio.
void BM_NullDeviceFrame(benchmark::State& state) {
  AudioMixer mixer({.SampleRate = DEVICE_RATE, .VoiceCount = VOICES});
  for (const AudioSourceState& s : Sources())
    mixer.Play(s);
  NullAudioDevice device(mixer);
  const Bench::AllocationScope allocations;
  for (auto _ : state)
    device.Advance(1.0 / 60);
  ReportAllocations(state, allocations);
}
BENCHMARK(BM_NullDeviceFrame);

// The counter itself: one allocation per iteration must read as 1.
void BM_CounterSelfCheck(benchmark::State& state) {
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    std::vector<float> v(16);
    benchmark::DoNotOptimize(v.data());
  }
  ReportAllocations(state, allocations);
}
BENCHMARK(BM_CounterSelfCheck);

}  // namespace

BENCHMARK_MAIN();
