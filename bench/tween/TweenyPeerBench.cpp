// tweeny's side of the stepping comparison (see StepWork.h): the same float tweens as
// BM_StepFloatTweens, stepped with tweeny's own step and written to the floats. Built only when
// tweeny's header is installed; tweeny is a benchmark peer and never used by the engine.

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/tween/StepWork.h"

namespace {

using FloatTween = tweeny::tween<float>;

// One frame of the peer, out of line so that callgrind reports its cost per call.
[[gnu::noinline]] void TweenyStepFrame(std::vector<FloatTween>& tweens, std::vector<float>& values) {
  for (size_t i = 0; i < tweens.size(); ++i) {
    values[i] = tweens[i].step(1);  // one frame in units of the tween's duration
  }
}

void BM_TweenyStepFloatTweens(benchmark::State& state) {
  const auto ease = static_cast<Bench::StepEase>(state.range(0));
  std::vector<FloatTween> tweens;
  tweens.reserve(Bench::TWEEN_COUNT);
  for (int i = 0; i < Bench::TWEEN_COUNT; ++i) {
    FloatTween t = tweeny::from(0.0f).to(1.0f).during(Bench::STEP_FRAMES);
    if (ease == Bench::StepEase::Linear) {
      t.via(tweeny::easing::linear);
    } else {
      t.via(tweeny::easing::quadraticOut);
    }
    tweens.push_back(std::move(t));
  }
  std::vector<float> values(tweens.size());
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    TweenyStepFrame(tweens, values);
    benchmark::ClobberMemory();
  }
  Bench::ReportStep(state, allocations);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenyStepFloatTweens)->ArgName("ease")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
