// The frame-rate display's per-frame step, with frame lengths that change the shown average and its
// colour band every few frames. The counting operator new of bench/support reports heap
// allocations per frame (expected 0: the texts are made up front).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/AllocationCounter.h"
#include "platform/loop/World.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/SceneLoader.h"
#include "ui/FPSDisplay.h"

namespace {

constexpr const char* COUNTER = R"({"objects": [{"name": "FPS", "components": [
    {"type": "ScreenRect"}, {"type": "TextLabel"},
    {"type": "FPSDisplay", "fields": {"fpsColors": [{"Color": [1, 0, 0, 1], "MinimumFPS": 0},
      {"Color": [1, 1, 0, 1], "MinimumFPS": 30}, {"Color": [0, 1, 0, 1], "MinimumFPS": 50}]}}]}]})";

// Swings between 20 and 120 frames per second, so the average keeps moving across the bands.
double FrameSeconds(int frame) {
  return 1.0 / (20 + frame % 101);
}

void BM_FPSDisplayFrame(benchmark::State& state) {
  Engine::RegisterEngineTypes();
  KelTemplateNamespace::FPSDisplay::RegisterType();
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / "kel_bench_fps";
  {
    Engine::World world({.DataDirectory = directory, .LogToStandardError = false});
    Engine::SceneLoader::LoadText(COUNTER, "counter.json", world.Scenes().ActiveScene());
    int frame = 0;
    for (; frame < 120; ++frame)  // started, the buffer full
      world.Frame(FrameSeconds(frame));
    const Bench::AllocationScope allocations;
    for (auto _ : state)
      world.Frame(FrameSeconds(frame++));
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                           static_cast<double>(state.iterations()));
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_FPSDisplayFrame);

}  // namespace

BENCHMARK_MAIN();
