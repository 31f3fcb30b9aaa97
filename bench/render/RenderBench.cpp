// Drawing a full interface screen: 200 images (9-slice panels, radial ring fills, pictures and plain
// rectangles) at 720 x 1280 pixels, offscreen on whatever OpenGL the machine has (llvmpipe here).
//
//   BM_FillDrawList/0|1      the renderer's walk filling the frame's draw list; allocs should be 0
//   BM_DrawFrame/0|1         the whole frame: walk, upload, draw, and glFinish so the GPU's work counts
// Argument 0 interleaves the sprites (a texture change at every image: 200 draw commands, which the
// backend joins again because the small images share an atlas page); 1 groups images of one sprite
// together, as a screen built from a few shared sprites does.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NullRenderBackend.h"
#include "platform/backend/gl/EglOffscreenContext.h"
#include "platform/backend/gl/GlRenderBackend.h"
#include "platform/loop/World.h"
#include "platform/render/FrameRenderer.h"
#include "platform/scene/EngineTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"

namespace {

constexpr int WIDTH = 720, HEIGHT = 1280;
constexpr int COLUMNS = 10, ROWS = 20;  // 200 images
constexpr int KINDS = 4;

std::unique_ptr<Engine::World> MakeScreen(bool grouped) {
  Engine::RegisterEngineTypes();
  Engine::WorldOptions o;
  o.ContentDirectory = KEL_CONTENT_DIR;
  o.DataDirectory = std::filesystem::temp_directory_path() / "kel-bench-render";
  o.LogToStandardError = false;
  auto world = std::make_unique<Engine::World>(o);
  world->GetDisplay().SetSize(WIDTH, HEIGHT);
  Engine::Resources& resources = world->GetResources();
  Engine::Sprite* sprites[KINDS] = {resources.Load<Engine::Sprite>("UI Test/Panel"),
                                    resources.Load<Engine::Sprite>("UI Test/Ring"),
                                    resources.Load<Engine::Sprite>("UI Test/Badge"), nullptr};
  Engine::SceneObject* canvas = Engine::SceneObject::Create("Canvas");
  canvas->AddComponent<Engine::Canvas>();
  canvas->AddComponent<Engine::ScreenRect>();
  const float cellWidth = float(WIDTH) / COLUMNS, cellHeight = float(HEIGHT) / ROWS;
  for (int i = 0; i < COLUMNS * ROWS; ++i) {
    const int kind = grouped ? i * KINDS / (COLUMNS * ROWS) : i % KINDS;
    Engine::SceneObject* object = Engine::SceneObject::Create("Image", &canvas->GetNode());
    auto* rect = object->AddComponent<Engine::ScreenRect>();
    rect->AnchorMin = rect->AnchorMax = rect->Pivot = {0, 0};
    rect->AnchoredPosition = {float(i % COLUMNS) * cellWidth, float(i / COLUMNS) * cellHeight};
    rect->SizeDelta = {cellWidth - 4, cellHeight - 4};
    auto* image = object->AddComponent<Engine::Image>();
    image->Sprite = sprites[kind];
    image->Color = {0.3f + 0.1f * float(kind), 0.8f, 0.6f, 0.9f};
    image->Type = kind == 0 ? Engine::Image::Kind::Sliced
                            : (kind == 1 ? Engine::Image::Kind::Filled : Engine::Image::Kind::Simple);
    image->FillAmount = 0.7f;
  }
  world->Step();
  return world;
}

void BM_FillDrawList(benchmark::State& state) {
  auto world = MakeScreen(state.range(0) == 1);
  Bench::NullRenderBackend backend;
  Engine::FrameRenderer renderer(backend);
  Engine::DrawList list;
  renderer.PopulateInterface(world->Scenes(), list);  // the first frame grows the buffers
  Bench::AllocationScope scope;
  for (auto _ : state) {
    renderer.PopulateInterface(world->Scenes(), list);
    benchmark::DoNotOptimize(list.Vertices().data());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(scope.Count()), benchmark::Counter::kAvgIterations);
  state.counters["commands"] = static_cast<double>(list.Commands().size());
  state.counters["vertices"] = static_cast<double>(list.Vertices().size());
}
BENCHMARK(BM_FillDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawFrame(benchmark::State& state) {
  std::string reason;
  auto context = Engine::EglOffscreenContext::Create(reason);
  if (!context) {
    state.SkipWithError(("no OpenGL context: " + reason).c_str());
    return;
  }
  auto world = MakeScreen(state.range(0) == 1);
  auto backend = Engine::GlRenderBackend::Create(KEL_CONTENT_DIR);
  if (!backend) {
    state.SkipWithError("OpenGL 3.3 did not start");
    return;
  }
  Engine::FrameRenderer renderer(*backend);
  renderer.Render(world->Scenes(), WIDTH, HEIGHT);  // uploads the textures
  glFinish();
  for (auto _ : state) {
    renderer.Render(world->Scenes(), WIDTH, HEIGHT);
    glFinish();
  }
  state.counters["draw_calls"] = backend->DrawCalls();
  state.counters["atlas_pages"] = backend->AtlasPageCount();
  backend.reset();
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
