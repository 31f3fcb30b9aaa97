// Cost of the tween engine's frame: one Update over many running tweens, and the churn of
// creating, finishing and recycling tweens. Every benchmark reports heap allocations per
// iteration (counted by the bench support's operator new); in steady state the target is 0.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/tween/StepWork.h"
#include "platform/object/SceneObject.h"
#include "platform/services/Random.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace {

using namespace Engine;

constexpr float FRAME = 1.0f / 60.0f;

// Runs Update in the timed loop and reports allocations per Update.
void TimeUpdates(benchmark::State& state, TweenManager& tweens) {
  tweens.Update(FRAME, FRAME);  // every tween reads its start value here
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    tweens.Update(FRAME, FRAME);
  }
  state.counters["allocs/update"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}

std::vector<std::unique_ptr<SceneObject>> MakeObjects(int count) {
  std::vector<std::unique_ptr<SceneObject>> objects;
  objects.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    objects.push_back(std::make_unique<SceneObject>("node"));
    objects.back()->GetNode().SetLocalPosition({static_cast<float>(i), 0, 0});
  }
  return objects;
}

void BM_UpdateFloatTweens(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  TweenManager tweens;
  std::vector<float> values(static_cast<size_t>(count));
  for (float& v : values) {
    Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
  }
  TimeUpdates(state, tweens);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_UpdateFloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame of the stepping comparison, out of line so that callgrind reports its cost per call.
[[gnu::noinline]] void StepFrame(TweenManager& tweens) {
  tweens.Update(Bench::FRAME_SECONDS, Bench::FRAME_SECONDS);
}

// Our side of the stepping comparison with tweeny (see StepWork.h and TweenyPeerBench.cpp).
void BM_StepFloatTweens(benchmark::State& state) {
  const Ease ease =
      state.range(0) == static_cast<int>(Bench::StepEase::Linear) ? Ease::Linear : Ease::OutQuad;
  TweenManager tweens(Bench::TWEEN_COUNT);
  std::vector<float> values(Bench::TWEEN_COUNT);
  const float duration = static_cast<float>(Bench::STEP_FRAMES) * Bench::FRAME_SECONDS;
  for (float& v : values) {
    Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, duration).SetEase(ease);
  }
  tweens.Update(Bench::FRAME_SECONDS, Bench::FRAME_SECONDS);  // every tween reads its start value here
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    StepFrame(tweens);
    benchmark::ClobberMemory();
  }
  Bench::ReportStep(state, allocations);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_StepFloatTweens)->ArgName("ease")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_UpdateNodeMoveTweens(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const bool world = state.range(1) != 0;
  TweenManager tweens;
  auto objects = MakeObjects(count);
  for (auto& o : objects) {
    Node& n = o->GetNode();
    const Vector3 end = n.LocalPosition() + Vector3{0, 1, 0};
    (world ? Tweens::DOMove(n, end, 1.0f) : Tweens::DOLocalMove(n, end, 1.0f)).SetLoops(-1, LoopType::Yoyo);
  }
  TimeUpdates(state, tweens);
}
BENCHMARK(BM_UpdateNodeMoveTweens)
    ->ArgNames({"n", "world"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_UpdateNodeRotateTweens(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  TweenManager tweens;
  auto objects = MakeObjects(count);
  for (auto& o : objects) {
    Tweens::DOLocalRotate(o->GetNode(), {0, 180, 30}, 1.0f).SetLoops(-1, LoopType::Yoyo);
  }
  TimeUpdates(state, tweens);
}
BENCHMARK(BM_UpdateNodeRotateTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UpdateShakeTweens(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  RandomSource random(7);
  TweenManager tweens;
  tweens.SetRandomSource(&random);
  auto objects = MakeObjects(count);
  for (auto& o : objects) {
    Tweens::DOShakePosition(o->GetNode(), 1.0f, 0.1f, 20).SetLoops(-1);
  }
  TimeUpdates(state, tweens);
}
BENCHMARK(BM_UpdateShakeTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Steady-state churn: each iteration starts `count` one-frame tweens with a completion callback
// capturing two pointers, lets them finish and sweeps them.
void BM_CreateFinishAndRecycle(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  TweenManager tweens;
  std::vector<float> values(static_cast<size_t>(count));
  int completed = 0;
  auto round = [&] {
    for (float& v : values) {
      Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, FRAME)
          .SetEase(Ease::OutBounce)
          .OnComplete([&completed, &v] { completed += v > 0 ? 1 : 0; });
    }
    tweens.Update(FRAME, FRAME);  // all finish
    tweens.Update(FRAME, FRAME);  // and go back to the pool
  };
  round();  // warm-up: the pool grows to `count`
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    round();
  }
  state.counters["allocs/round"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  state.counters["capacity"] = static_cast<double>(tweens.Capacity());
  benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_CreateFinishAndRecycle)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
