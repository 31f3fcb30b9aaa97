#pragma once
// The work both sides of the stepping comparison do, so that ours and tweeny's figures stay
// comparable: TWEEN_COUNT float tweens from 0 to 1, each stepped once per frame and written to its
// own float. The tweens are long enough that none reaches its end while a benchmark runs, so every
// step is an ordinary mid-tween step.

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

namespace Bench {

inline constexpr int TWEEN_COUNT = 10000;
inline constexpr int STEP_FRAMES = 60000;  // one tween's length in frames
inline constexpr float FRAME_SECONDS = 1.0f / 60.0f;

// The eases compared; the benchmark argument picks one.
enum class StepEase : int { Linear = 0, OutQuad = 1 };

inline const char* StepEaseLabel(int ease) {
  return ease == static_cast<int>(StepEase::Linear) ? "linear" : "out-quad";
}

// Time per tween per step (shown as "6.6ns"): the inverse of the tweens stepped per second.
inline benchmark::Counter TimePerTween() {
  return benchmark::Counter(TWEEN_COUNT,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What both sides report, under the same names: the ease, allocations per step and time per tween.
inline void ReportStep(benchmark::State& state, const AllocationScope& allocations) {
  state.SetLabel(StepEaseLabel(static_cast<int>(state.range(0))));
  state.counters["allocs/step"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  state.counters["time/tween"] = TimePerTween();
}

}  // namespace Bench
