// The frame loop, animation jobs and timed sequences in steady state: time per step and heap
// allocations per step (reported as the "allocs" counter; the target is 0).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/AllocationCounter.h"
#include "core/AnimationSystem.h"
#include "core/KelTemplate.h"
#include "core/PooledWaits.h"
#include "core/TemplateRegistration.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "template/TemplateComposition.h"

using namespace KelTemplateNamespace;

namespace {

// A booted world needs this order: types registered before the world is built, startup hooks
// installed before Boot, then one Step so that the first frame is over before a benchmark starts.
// Without bootTemplate the world comes back unbooted and holds no template content.
std::unique_ptr<Engine::World> MakeWorld(bool bootTemplate) {
  Engine::WorldOptions o;
  o.ContentDirectory = KEL_CONTENT_DIR;
  o.DataDirectory = std::filesystem::temp_directory_path() / "kel-bench-data";
  o.LogToStandardError = false;
  if (bootTemplate) RegisterTypes();
  auto world = std::make_unique<Engine::World>(o);
  if (bootTemplate) {
    InstallStartupHooks(*world);
    world->Boot();
    world->Step();
  }
  return world;
}

class Spinner : public Engine::Component {
 protected:
  void Update() override {
    GetNode().SetLocalPosition(GetNode().LocalPosition() + Engine::Vector3(0.001f, 0, 0));
  }
};

// Adds dt to a float it does not own, so the float must stay at its address while the job runs.
// Execute does not check for null: call it only between Initialize and Clear, while IsValid is
// true.
class Ticker : public IAnimationJob {
 public:
  void Initialize(float* value) { _value = value; }
  bool Execute(float dt) override {
    *_value += dt;
    return true;
  }
  bool CheckAnimatedObject(const void* o) const override { return o == _value; }
  bool IsValid() const override { return _value != nullptr; }
  void Clear() override { _value = nullptr; }

 private:
  float* _value = nullptr;
};

class Waiter : public Engine::Component {
 public:
  // The endless loop keeps the coroutine from finishing, even if one of its long waits ends.
  Engine::Routine WaitForever() {
    for (;;)
      co_await PooledWaits::Wait(1000.0f);
  }
};

void ReportAllocations(benchmark::State& state, const Bench::AllocationScope& scope) {
  // The average divides by the iterations: 500 allocations in 1000 iterations read as 0.5. Count()
  // is evaluated before the counter's map entry is created, so that entry is not counted.
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(scope.Count()), benchmark::Counter::kAvgIterations);
}

void BM_LoopFrame1000Components(benchmark::State& state) {
  auto world = MakeWorld(false);
  for (int i = 0; i < 1000; ++i)
    Engine::SceneObject::Create("spinner")->AddComponent<Spinner>();
  // Frames run before the scope opens keep first-frame work out of the count.
  world->StepFrames(3);
  Bench::AllocationScope scope;
  for (auto _ : state)
    world->Step();
  ReportAllocations(state, scope);
}
BENCHMARK(BM_LoopFrame1000Components);

void BM_AnimationJobs10000(benchmark::State& state) {
  auto world = MakeWorld(true);
  // Sized once and not grown later, because each job keeps the address of its element.
  std::vector<float> values(10000);
  AnimationSystem<Ticker>::Initialize(10000);
  for (float& v : values)
    AnimationSystem<Ticker>::NewAnimation()->Initialize(&v);
  AnimationModule* module = KelTemplate::Animation();
  Bench::AllocationScope scope;
  for (auto _ : state) {
    // The module's per-frame work, on its own: every system advanced once.
    AnimationSystem<Ticker>::Instance()->Execute(1.0f / 60);
  }
  ReportAllocations(state, scope);
  benchmark::DoNotOptimize(module);
}
BENCHMARK(BM_AnimationJobs10000)->Unit(benchmark::kMicrosecond);

void BM_TimedSequences1000Waiting(benchmark::State& state) {
  auto world = MakeWorld(true);
  auto* waiter = Engine::SceneObject::Create("waiter")->AddComponent<Waiter>();
  for (int i = 0; i < 1000; ++i)
    waiter->StartRoutine(waiter->WaitForever());
  world->StepFrames(2);
  Bench::AllocationScope scope;
  // Runs the routines alone, without World::Step, so the rest of a frame is not timed.
  for (auto _ : state)
    world->Routines().Run(world->GetClock().FrameCount());
  ReportAllocations(state, scope);
}
BENCHMARK(BM_TimedSequences1000Waiting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
