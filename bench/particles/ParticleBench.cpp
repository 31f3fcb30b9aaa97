// Particles and trails in steady state: time per frame to step 1,000 particles and fill a draw list
// with their quads, and heap allocations per frame (the "allocs/frame" counter; the target is 0).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "platform/draw/DrawList.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TouchTrail.h"
#include "platform/ui/ParticleGraphic.h"

namespace {

using namespace Engine;

constexpr float FRAME = 1.0f / 60.0f;

std::unique_ptr<World> MakeWorld() {
  WorldOptions o;
  o.ContentDirectory = KEL_CONTENT_DIR;
  o.DataDirectory = std::filesystem::temp_directory_path() / "kel-bench-data";
  o.LogToStandardError = false;
  o.Seed = 1;
  return std::make_unique<World>(o);
}

// Confetti that keeps about 1,000 particles alive: 1,000 born per second, each living 1 s.
void BM_ParticlesStepAndDraw(benchmark::State& state) {
  const auto world = MakeWorld();
  SceneObject* object = SceneObject::Create("Confetti");
  auto* system = object->AddComponent<ParticleSystem>();
  system->MaxParticles = 1000;
  system->EmissionRate = 1000;
  system->StartLifetime = {1, 1};
  system->StartSpeed = {200, 600};
  system->StartSize = {8, 16};
  system->StartRotation = {0, 360};
  system->RotationSpeed = {-180, 180};
  system->Gravity = {0, -800, 0};
  system->Shape = {ParticleShape::Kind::Cone, 35, 50};
  system->ColorOverLifetime = {Color::White(), Color(1, 1, 1, 0)};
  system->SizeOverLifetime = Curve::Linear(1, 0.5f);
  auto* graphic = object->AddComponent<ParticleGraphic>();
  object->GetNode().SetPosition({540, 200, 0});
  DrawList list;
  for (int i = 0; i < 120; ++i) {  // fill up, and let the draw list reach its size
    system->Simulate(FRAME);
    list.Clear();
    graphic->PopulateDrawList(list, {});
  }
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    system->Simulate(FRAME);
    list.Clear();
    graphic->PopulateDrawList(list, {});
    benchmark::DoNotOptimize(list.Vertices().data());
  }
  state.counters["allocs/frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  state.counters["particles"] = system->ParticleCount();
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_ParticlesStepAndDraw)->Unit(benchmark::kMicrosecond);

// A finger trail of 64 points, moving every frame.
void BM_TrailStepAndDraw(benchmark::State& state) {
  const auto world = MakeWorld();
  auto* trail = SceneObject::Create("Trail")->AddComponent<TouchTrail>();
  trail->Lifetime = 10;
  trail->WidthOverLength = Curve::Linear(1, 0);
  DrawList list;
  float x = 0;
  auto frame = [&] {
    x += 5;
    trail->GetNode().SetPosition({x, 300 + 100 * std::sin(x * 0.01f), 0});
    trail->Advance(FRAME);
    list.Clear();
    trail->PopulateDrawList(list, {});
  };
  for (int i = 0; i < 100; ++i)
    frame();
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(list.Vertices().data());
  }
  state.counters["allocs/frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  state.counters["points"] = static_cast<double>(trail->Points().size());
}
BENCHMARK(BM_TrailStepAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
