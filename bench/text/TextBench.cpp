// Text labels in steady state: laying out and emitting a caption, a counter written every frame, and
// a label that only draws. Heap allocations per call are the "allocs" counter; the target is 0.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/AllocationCounter.h"
#include "platform/draw/DrawList.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/Resources.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/TextLabel.h"

namespace {

using namespace Engine;

constexpr const char* CAPTION_A = "Crack the neck gently: 40 characters ok!";  // 40 characters
constexpr const char* CAPTION_B = "Crack the back gently: 40 characters ok!";

struct LabelWorld {
  std::unique_ptr<Engine::World> World;
  TextLabel* Label = nullptr;
  DrawList List;

  LabelWorld() {
    WorldOptions o;
    o.ContentDirectory = KEL_CONTENT_DIR;
    o.DataDirectory = std::filesystem::temp_directory_path() / "kel-bench-data";
    o.LogToStandardError = false;
    World = std::make_unique<Engine::World>(o);
    RegisterEngineTypes();
    SceneObject* object = SceneObject::Create("Label");
    object->AddComponent<ScreenRect>()->SizeDelta = {700, 200};
    Label = object->AddComponent<TextLabel>();
    Label->Font = Resources::Current().Load<FontAsset>("Fonts/Display");
    Label->FontSize = 56;
    Label->OutlineWidth = 0.07f;
    Label->ShadowColor = Color(0, 0, 0, 0.5f);
  }
  void Draw() {
    List.Clear();
    Label->PopulateDrawList(List, {});
  }
};

void ReportAllocations(benchmark::State& state, const Bench::AllocationScope& scope) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(scope.Count()), benchmark::Counter::kAvgIterations);
}

// A new 40-character text every call: the whole layout and both passes of quads (shadow and text).
void BM_LayOutAndEmit40Characters(benchmark::State& state) {
  LabelWorld w;
  w.Label->SetText(CAPTION_B);
  w.Draw();
  w.Label->SetText(CAPTION_A);
  w.Draw();  // every glyph rendered, every buffer at its size
  Bench::AllocationScope scope;
  bool flip = false;
  for (auto _ : state) {
    w.Label->SetText(flip ? CAPTION_A : CAPTION_B);
    flip = !flip;
    w.Draw();
  }
  ReportAllocations(state, scope);
  state.counters["quads"] = static_cast<double>(w.List.Vertices().size() / 4);
}
BENCHMARK(BM_LayOutAndEmit40Characters)->Unit(benchmark::kMicrosecond);

// The same with auto-size: the search lays the text out several times.
void BM_LayOutAndEmit40CharactersAutoSize(benchmark::State& state) {
  LabelWorld w;
  w.Label->AutoSize = true;
  w.Label->FontSize = 120;
  w.Label->MinFontSize = 20;
  w.Label->SetText(CAPTION_B);
  w.Draw();
  w.Label->SetText(CAPTION_A);
  w.Draw();
  Bench::AllocationScope scope;
  bool flip = false;
  for (auto _ : state) {
    w.Label->SetText(flip ? CAPTION_A : CAPTION_B);
    flip = !flip;
    w.Draw();
  }
  ReportAllocations(state, scope);
  state.counters["size"] = w.Label->Layout()->FontSize();
}
BENCHMARK(BM_LayOutAndEmit40CharactersAutoSize)->Unit(benchmark::kMicrosecond);

// An unchanged caption: the kept layout, quads only.
void BM_Emit40CharactersKeptLayout(benchmark::State& state) {
  LabelWorld w;
  w.Label->SetText(CAPTION_A);
  w.Draw();
  Bench::AllocationScope scope;
  for (auto _ : state)
    w.Draw();
  ReportAllocations(state, scope);
}
BENCHMARK(BM_Emit40CharactersKeptLayout)->Unit(benchmark::kMicrosecond);

// A coin counter that changes every frame: the integer written, laid out and drawn.
void BM_SetIntegerChanging(benchmark::State& state) {
  LabelWorld w;
  for (int i = 0; i < 10; ++i) {  // every digit rendered once
    w.Label->SetInteger("+", 1000000 + i * 111111, " coins");
    w.Draw();
  }
  Bench::AllocationScope scope;
  int value = 1000000;
  for (auto _ : state) {
    w.Label->SetInteger("+", ++value, " coins");
    w.Draw();
  }
  ReportAllocations(state, scope);
}
BENCHMARK(BM_SetIntegerChanging)->Unit(benchmark::kMicrosecond);

// The same counter written with the value it shows: nothing to do.
void BM_SetIntegerSame(benchmark::State& state) {
  LabelWorld w;
  w.Label->SetInteger("+", 1234567, " coins");
  Bench::AllocationScope scope;
  for (auto _ : state)
    w.Label->SetInteger("+", 1234567, " coins");
  ReportAllocations(state, scope);
  benchmark::DoNotOptimize(w.Label->TextRevision());
}
BENCHMARK(BM_SetIntegerSame);

}  // namespace

BENCHMARK_MAIN();
