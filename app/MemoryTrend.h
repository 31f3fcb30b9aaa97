#pragma once
// The memory a long run holds (Engine::CurrentMemoryUse), sampled over the run, and whether it
// keeps growing.

#include <cstdint>
#include <string>
#include <vector>

namespace App {

class MemoryTrend {
 public:
  static constexpr size_t MIN_SAMPLES = 8;
  static constexpr uint64_t MIN_RISE_BYTES = 1 << 20;
  static constexpr double MIN_RISE_FRACTION = 0.02;

  enum class Verdict { TooFewSamples, Steady, Rising };

  void Add(uint64_t frame, uint64_t bytes) { _samples.push_back({frame, bytes}); }

  // Over the samples from `fromFrame` on, in four runs of consecutive samples: a rise when each
  // run's floor (its smallest sample) is above the one before and the last floor is above the first
  // by more than MIN_RISE_BYTES and MIN_RISE_FRACTION of it. Floors pass over the bursts of a busy
  // moment and a cache that fills once; memory that is never given back lifts every one of them.
  // `detail` gets the floors.
  Verdict Judge(uint64_t fromFrame, std::string& detail) const;

 private:
  struct Sample {
    uint64_t Frame;
    uint64_t Bytes;
  };
  std::vector<Sample> _samples;
};

}  // namespace App
