// A frame of interface logic on a menu of 200 elements: every rectangle laid out (as the renderer
// reads them), one pointer sample hit-tested and dispatched, buttons following their states. The
// counting operator new of bench/support reports heap allocations per frame (expected 0).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/loop/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/InterfaceContext.h"
#include "platform/ui/ScreenRect.h"

namespace {

using namespace Engine;

constexpr int ROWS = 20;
constexpr int BUTTONS_PER_ROW = 9;  // with the row's own image: 10 elements a row

ScreenRect* AddRect(SceneObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
  auto* r = o->AddComponent<ScreenRect>();
  r->AnchorMin = anchorMin;
  r->AnchorMax = anchorMax;
  r->AnchoredPosition = position;
  r->SizeDelta = size;
  return r;
}

// A scaled canvas with a fading panel of 20 rows, each a strip with 9 buttons.
struct Menu {
  explicit Menu(World& world) {
    world.GetDisplay().SetSize(720, 1280);
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    SceneObject* panel = SceneObject::Create("Panel", &canvas->GetNode());
    AddRect(panel, {0, 0}, {1, 1}, {}, {-40, -200});
    panel->AddComponent<FadeGroup>()->Alpha = 0.9f;
    for (int row = 0; row < ROWS; ++row) {
      SceneObject* strip = SceneObject::Create("Row " + std::to_string(row), &panel->GetNode());
      Rects.push_back(AddRect(strip, {0, 1}, {1, 1}, {0, -50.0f - 85.0f * static_cast<float>(row)}, {0, 80}));
      Graphics.push_back(strip->AddComponent<Image>());
      for (int i = 0; i < BUTTONS_PER_ROW; ++i) {
        SceneObject* b = SceneObject::Create("Button " + std::to_string(i), &strip->GetNode());
        Rects.push_back(
            AddRect(b, {0, 0.5f}, {0, 0.5f}, {60.0f + 110.0f * static_cast<float>(i), 0}, {100, 70}));
        Graphics.push_back(b->AddComponent<Image>());
        b->AddComponent<Button>()->OnClick.Add([this] { ++Clicks; });
      }
    }
    world.StepFrames(2);  // starts and first layout done
  }
  std::vector<ScreenRect*> Rects;
  std::vector<Graphic*> Graphics;
  int Clicks = 0;
};

void ReportAllocations(benchmark::State& state, const Bench::AllocationScope& scope) {
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(scope.Count()) / static_cast<double>(state.iterations()));
}

struct BenchWorld {
  BenchWorld()
      : Directory(std::filesystem::temp_directory_path() / "kel_bench_ui"),
        World({.DataDirectory = Directory, .LogToStandardError = false}),
        Menu(World) {}
  ~BenchWorld() { std::filesystem::remove_all(Directory); }
  std::filesystem::path Directory;
  Engine::World World;
  struct Menu Menu;
};

// Taps on the buttons of the bottom row (the deepest hit tests) and hovers, one sample a frame.
// In canvas units the panel's top edge is at 1820 and the bottom row's middle 1665 below it.
Vector2 SamplePosition(int frame) {
  constexpr float SCALE = 720.0f / 1080;
  const int button = frame / 4 % BUTTONS_PER_ROW;
  return {(20 + 60.0f + 110.0f * static_cast<float>(button)) * SCALE, (1820 - 1665) * SCALE};
}
PointerPhase SamplePhase(int frame) {
  constexpr PointerPhase PHASES[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up,
                                     PointerPhase::Move};
  return PHASES[frame % 4];
}

void BM_InterfaceFrame200(benchmark::State& state) {
  BenchWorld b;
  EventSystem& events = b.World.GetEvents();
  int frame = 0;
  float sink = 0;
  for (; frame < 4; ++frame) {  // one gesture first: the first hit test sizes its lists
    events.Pointer(0, SamplePhase(frame), SamplePosition(frame));
    events.Process();
  }
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    events.Pointer(0, SamplePhase(frame), SamplePosition(frame));
    events.Process();
    for (const ScreenRect* r : b.Menu.Rects)
      sink += r->ScreenRectangle().x;
    for (const Graphic* g : b.Menu.Graphics)
      sink += InterfaceContext::Of(*g).Alpha;
    ++frame;
  }
  benchmark::DoNotOptimize(sink);
  ReportAllocations(state, allocations);
  state.counters["clicks"] = static_cast<double>(b.Menu.Clicks);
}
BENCHMARK(BM_InterfaceFrame200);

// The whole loop frame with the same menu and samples, so the buttons' per-frame step counts too.
void BM_WorldFrame200(benchmark::State& state) {
  BenchWorld b;
  EventSystem& events = b.World.GetEvents();
  int frame = 0;
  for (; frame < 4; ++frame) {
    events.Pointer(0, SamplePhase(frame), SamplePosition(frame));
    b.World.Step();
  }
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    events.Pointer(0, SamplePhase(frame), SamplePosition(frame));
    b.World.Step();
    ++frame;
  }
  ReportAllocations(state, allocations);
  state.counters["clicks"] = static_cast<double>(b.Menu.Clicks);
}
BENCHMARK(BM_WorldFrame200);

// One hit test that misses every button and reaches the bottom of the tree.
void BM_HitTestMiss200(benchmark::State& state) {
  BenchWorld b;
  EventSystem& events = b.World.GetEvents();
  events.Raycast({710, 5});
  const Bench::AllocationScope allocations;
  for (auto _ : state)
    benchmark::DoNotOptimize(events.Raycast({710, 5}));
  ReportAllocations(state, allocations);
}
BENCHMARK(BM_HitTestMiss200);

}  // namespace

BENCHMARK_MAIN();
