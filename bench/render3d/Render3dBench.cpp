// The 3D scene's costs.
//
//   BM_SkinnedUpdate/0|1   one skinned mesh's per-frame work on the CPU: the skinning matrices of a
//                          chain of 40 bones after one of them turned (0), plus the blend shapes
//                          applied after two of 8 weights changed (1), over a tube of 8,000 vertices
//                          (a patient's body is smaller); allocs should be 0
//   BM_PopulateScene       the renderer's walk over the render test scene with 10 skinned tubes, as
//                          above, filling the scene's draw list; allocs should be 0
//   BM_DrawFrame3D/0|10    the whole frame of the render test scene alone (0) or with those 10 tubes
//                          at 720 x 1280: walk, shadow map, lit pass with multisampling, resolve, and
//                          glFinish so the GPU's work counts (llvmpipe without a GPU; its vertex
//                          stage runs on the calling thread, so the CPU column holds it)

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NullRenderBackend.h"
#include "platform/backend/gl/EglOffscreenContext.h"
#include "platform/backend/gl/GlRenderBackend.h"
#include "platform/loop/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/SceneLoader.h"

namespace {

constexpr int WIDTH = 720, HEIGHT = 1280;
constexpr int BONES = 40, RINGS = 200, SEGMENTS = 40, SHAPES = 8;  // 8,000 vertices

std::unique_ptr<Engine::World> MakeWorld() {
  Engine::RegisterEngineTypes();
  Engine::WorldOptions o;
  o.ContentDirectory = KEL_CONTENT_DIR;
  o.DataDirectory = std::filesystem::temp_directory_path() / "kel-bench-render3d";
  o.LogToStandardError = false;
  auto world = std::make_unique<Engine::World>(o);
  world->GetDisplay().SetSize(WIDTH, HEIGHT);
  return world;
}

// A tube standing on the origin, 2 units tall, skinned to a chain of bones up its length, with
// blend shapes that swell rings of it.
Engine::Mesh* MakeTubeMesh(Engine::World& world) {
  auto mesh = std::make_unique<Engine::Mesh>();
  const float height = 2;
  for (int r = 0; r < RINGS; ++r) {
    const float t = static_cast<float>(r) / (RINGS - 1);
    const float bone = t * (BONES - 1);
    const auto lower = static_cast<uint16_t>(std::floor(bone));
    const auto upper = static_cast<uint16_t>(std::min<int>(lower + 1, BONES - 1));
    const float blend = bone - std::floor(bone);
    for (int s = 0; s < SEGMENTS; ++s) {
      const float a = 2 * Engine::Mathf::PI * static_cast<float>(s) / SEGMENTS;
      const Engine::Vector3 normal{std::cos(a), 0, std::sin(a)};
      mesh->Vertices.push_back(normal * 0.2f + Engine::Vector3{0, t * height, 0});
      mesh->Normals.push_back(normal);
      mesh->Uv.push_back({static_cast<float>(s) / SEGMENTS, t});
      mesh->BoneWeights.push_back({{lower, upper, 0, 0}, {1 - blend, blend, 0, 0}});
    }
  }
  for (int r = 0; r + 1 < RINGS; ++r) {
    for (int s = 0; s < SEGMENTS; ++s) {
      const auto a = static_cast<uint32_t>(r * SEGMENTS + s),
                 b = static_cast<uint32_t>(r * SEGMENTS + (s + 1) % SEGMENTS);
      mesh->Indices.insert(mesh->Indices.end(), {a, a + SEGMENTS, b, b, a + SEGMENTS, b + SEGMENTS});
    }
  }
  for (int b = 0; b < BONES; ++b) {
    const float y = height * static_cast<float>(b) / (BONES - 1);
    mesh->BindPoses.push_back(
        Engine::Matrix4x4::TRS({0, -y, 0}, Engine::Quaternion::Identity(), Engine::Vector3::One()));
  }
  for (int k = 0; k < SHAPES; ++k) {
    Engine::BlendShape shape{"Swell " + std::to_string(k), {}, {}};
    for (size_t v = 0; v < mesh->Vertices.size(); ++v)
      shape.DeltaPositions.push_back(mesh->Normals[v] * (0.05f * static_cast<float>(k % 3 + 1)));
    mesh->BlendShapes.push_back(std::move(shape));
  }
  mesh->MarkChanged();
  return world.GetResources().Adopt(std::move(mesh));
}

struct Tube {
  Engine::SkinnedMeshRenderer* Renderer = nullptr;
  std::vector<Engine::SceneObject*> Bones;
};

Tube MakeTube(Engine::Mesh* mesh, Engine::Vector3 position) {
  Tube tube;
  Engine::SceneObject* root = Engine::SceneObject::Create("Tube");
  root->GetNode().SetPosition(position);
  Engine::Node* parent = &root->GetNode();
  for (int b = 0; b < BONES; ++b) {
    Engine::SceneObject* bone = Engine::SceneObject::Create("Bone", parent);
    bone->GetNode().SetLocalPosition({0, b == 0 ? 0 : 2.0f / (BONES - 1), 0});
    tube.Bones.push_back(bone);
    parent = &bone->GetNode();
  }
  tube.Renderer = root->AddComponent<Engine::SkinnedMeshRenderer>();
  tube.Renderer->SetMesh(mesh);
  tube.Renderer->SetBones(tube.Bones);
  return tube;
}

// One frame of animation: a bone bends, and with blend shapes two weights move.
void Animate(Tube& tube, int frame, bool blendShapes) {
  tube.Bones[static_cast<size_t>(frame % BONES)]->GetNode().SetLocalRotation(
      Engine::Quaternion::Euler(0, 0, 2.0f * static_cast<float>(frame % 7)));
  if (!blendShapes) return;
  tube.Renderer->SetBlendShapeWeight(frame % SHAPES, static_cast<float>(frame % 100));
  tube.Renderer->SetBlendShapeWeight((frame + 3) % SHAPES, static_cast<float>((frame * 7) % 100));
}

void BM_SkinnedUpdate(benchmark::State& state) {
  auto world = MakeWorld();
  Tube tube = MakeTube(MakeTubeMesh(*world), {});
  const bool blendShapes = state.range(0) == 1;
  int frame = 1;  // frame 0 leaves every weight at 0, which blends nothing
  Animate(tube, frame, blendShapes);
  tube.Renderer->UpdateSkinningMatrices();
  tube.Renderer->UpdateBlendedVertices();
  Bench::AllocationScope allocations;
  for (auto _ : state) {
    Animate(tube, ++frame, blendShapes);
    benchmark::DoNotOptimize(tube.Renderer->UpdateSkinningMatrices().data());
    benchmark::DoNotOptimize(tube.Renderer->UpdateBlendedVertices());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations.Count()), benchmark::Counter::kAvgIterations);
  state.counters["vertices"] = static_cast<double>(RINGS * SEGMENTS);
}
BENCHMARK(BM_SkinnedUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The render test scene with skinned tubes standing in a row in front of the table.
std::vector<Tube> MakeScene(Engine::World& world, int tubeCount) {
  Engine::SceneLoader::LoadFile(std::filesystem::path(KEL_CONTENT_DIR) / "scenes/render_test.json",
                                world.Scenes().ActiveScene());
  Engine::Mesh* mesh = MakeTubeMesh(world);
  std::vector<Tube> tubes;
  for (int i = 0; i < tubeCount; ++i)
    tubes.push_back(MakeTube(mesh, {-2.0f + 0.45f * static_cast<float>(i), 0, -1.5f}));
  world.Step();
  return tubes;
}

void BM_PopulateScene(benchmark::State& state) {
  auto world = MakeWorld();
  std::vector<Tube> tubes = MakeScene(*world, 10);
  Bench::NullRenderBackend backend;
  Engine::FrameRenderer renderer(backend);
  Engine::SceneDrawList scene;
  int frame = 1;
  for (Tube& tube : tubes)
    Animate(tube, frame, true);
  renderer.PopulateScene(world->Scenes(), WIDTH, HEIGHT, scene);
  Bench::AllocationScope allocations;
  for (auto _ : state) {
    ++frame;
    for (Tube& tube : tubes)
      Animate(tube, frame, true);
    renderer.PopulateScene(world->Scenes(), WIDTH, HEIGHT, scene);
    benchmark::DoNotOptimize(scene.Draws.data());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations.Count()), benchmark::Counter::kAvgIterations);
  state.counters["draws"] = static_cast<double>(scene.Draws.size());
}
BENCHMARK(BM_PopulateScene)->Unit(benchmark::kMicrosecond);

void BM_DrawFrame3D(benchmark::State& state) {
  std::string reason;
  auto context = Engine::EglOffscreenContext::Create(reason);
  if (!context) {
    state.SkipWithError(("no OpenGL context: " + reason).c_str());
    return;
  }
  auto world = MakeWorld();
  std::vector<Tube> tubes = MakeScene(*world, static_cast<int>(state.range(0)));
  auto backend = Engine::GlRenderBackend::Create(KEL_CONTENT_DIR);
  if (!backend) {
    state.SkipWithError("OpenGL 3.3 did not start");
    return;
  }
  Engine::FrameRenderer renderer(*backend);
  renderer.Render(world->Scenes(), WIDTH, HEIGHT);  // uploads meshes and textures
  glFinish();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (Tube& tube : tubes)
      Animate(tube, frame, true);
    renderer.Render(world->Scenes(), WIDTH, HEIGHT);
    glFinish();
  }
  state.counters["draw_calls"] = backend->DrawCalls();
  state.counters["msaa"] = backend->SceneSamples();
  backend.reset();
}
BENCHMARK(BM_DrawFrame3D)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
