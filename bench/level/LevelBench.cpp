// A neck level in steady play, booted as the game boots: Level_1 with its seated patient, the room,
// the camera rig and the gauge, play started and a finger held on the drag surface swaying the head
// from side to side, so the creak sounds and the gauge ticks as the stick crosses its zones (the
// dwell time is set out of reach, so play never ends). "allocs" counts heap allocations per
// iteration; steady play should make none.
//
//   BM_LevelLogicFrame        one frame of the loop without physics steps: input, components, tweens,
//                             the rig (IK chains, camera brain), audio and the trace
//   BM_LevelPhysicsStep       one 50 Hz physics step of the level (the fake bone's kinematic pieces)
//   BM_LevelFrameWithPhysics  one frame with the physics steps game time owes it (5 steps in 6 frames)
//   BM_LevelDraw              one draw of the 3D scene and the interface at 720 x 1280 offscreen, with
//                             glFinish so the GPU's work counts (llvmpipe without a GPU)
//   BM_PatientSkinning        the patient body's skinning matrices and blend shapes after the neck
//                             turned and the fear face changed

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "core/TemplateRegistration.h"
#include "gameplay/CrackMonitor.h"
#include "gameplay/GameManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/backend/gl/EglOffscreenContext.h"
#include "platform/backend/gl/GlRenderBackend.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "template/TemplateComposition.h"

namespace {

constexpr int WIDTH = 720, HEIGHT = 1280;
constexpr float NO_PHYSICS = 1e9f;  // a physics step so long that no frame owes one

// The booted game in Level_1, in play, with a finger down on the drag surface.
class SteadyPlay {
 public:
  SteadyPlay() {
    Engine::WorldOptions o;
    o.ContentDirectory = KEL_CONTENT_DIR;
    o.DataDirectory = std::filesystem::temp_directory_path() / "kel-bench-level";
    o.LogToStandardError = false;
    KelTemplateNamespace::RegisterTypes();
    _world = std::make_unique<Engine::World>(o);
    _world->GetDisplay().SetSize(WIDTH, HEIGHT);
    KelTemplateNamespace::InstallStartupHooks(*_world);
    _world->Boot();
    _world->StepFrames(2);
    GameManager::Instance()->StartLevelClickEvent();
    for (CrackMonitor* gauge : FindAll<CrackMonitor>())
      gauge->CrackElapsedResultTime = 1e9f;
    _world->StepFrames(60);  // past the camera's blend from the menu
    _world->GetAudio().Mixer().AddClipPlayedListener([this](const Engine::AudioClip& clip) {
      if (clip.Name() == "creak") ++Creaks;
      if (clip.Name() == "gauge_tick") ++Ticks;
    });
    _world->GetEvents().Pointer(0, Engine::PointerPhase::Down, Finger());
    // Warm up: a few sways fill every pool, buffer and sound voice steady play uses.
    for (int i = 0; i < 3 * SWAY_FRAMES; ++i)
      Frame();
  }

  Engine::World& World() { return *_world; }
  int Creaks = 0, Ticks = 0;  // clips played so far

  // One frame of play: the finger moves along its sway, then the loop runs.
  void Frame() {
    ++_frame;
    _world->GetEvents().Pointer(0, Engine::PointerPhase::Move, Finger());
    _world->Step();
  }

  Engine::SkinnedMeshRenderer& Body() {
    Engine::Scene& scene = _world->Scenes().ActiveScene();
    for (int i = 0; i < scene.RootCount(); ++i) {
      if (scene.GetRoot(i)->Name() != "Patient") continue;
      Engine::Node* body = scene.GetRoot(i)->GetNode().Find("Patient/Body");
      if (body) return *body->GetSceneObject().GetComponent<Engine::SkinnedMeshRenderer>();
    }
    throw std::logic_error("Level_1 has no patient body");
  }

 private:
  static constexpr int SWAY_FRAMES = 300;   // five seconds from side to side and back
  static constexpr float SWAY_PIXELS = 90;  // the finger's reach either side of the middle

  Engine::Vector2 Finger() const {
    const float phase = 2 * 3.14159265f * static_cast<float>(_frame % SWAY_FRAMES) / SWAY_FRAMES;
    return {WIDTH / 2.0f + SWAY_PIXELS * std::sin(phase), HEIGHT / 2.0f};
  }
  template <class T>
  std::vector<T*> FindAll() {
    std::vector<T*> found;
    Engine::Scene& scene = _world->Scenes().ActiveScene();
    for (int i = 0; i < scene.RootCount(); ++i)
      scene.GetRoot(i)->GetComponentsInChildren(found, true);
    return found;
  }

  std::unique_ptr<Engine::World> _world;
  int _frame = 0;
};

void CountAllocations(benchmark::State& state, const Bench::AllocationScope& allocations) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations.Count()), benchmark::Counter::kAvgIterations);
}

// What the timed frames of play sounded, per second of play: so a run shows that the head swayed.
void CountSounds(benchmark::State& state, const SteadyPlay& play, int creaksBefore, int ticksBefore) {
  const double seconds = static_cast<double>(state.iterations()) / 60.0;
  state.counters["creaks/s"] = (play.Creaks - creaksBefore) / seconds;
  state.counters["ticks/s"] = (play.Ticks - ticksBefore) / seconds;
}

// Times frames of steady play, with the allocations and the sounds they made.
void TimeFrames(benchmark::State& state, SteadyPlay& play) {
  const int creaks = play.Creaks, ticks = play.Ticks;
  Bench::AllocationScope allocations;
  for (auto _ : state)
    play.Frame();
  CountAllocations(state, allocations);
  CountSounds(state, play, creaks, ticks);
}

void BM_LevelLogicFrame(benchmark::State& state) {
  SteadyPlay play;
  play.World().GetClock().SetFixedDeltaTime(NO_PHYSICS);
  play.Frame();
  TimeFrames(state, play);
}
BENCHMARK(BM_LevelLogicFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelPhysicsStep(benchmark::State& state) {
  SteadyPlay play;
  Engine::PhysicsWorld& physics = Engine::PhysicsWorld::Current();
  const float step = play.World().GetClock().FixedDeltaTime();
  Bench::AllocationScope allocations;
  for (auto _ : state)
    physics.Simulate(step);
  CountAllocations(state, allocations);
  state.counters["bodies"] = physics.BodyCount();
}
BENCHMARK(BM_LevelPhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWithPhysics(benchmark::State& state) {
  SteadyPlay play;
  TimeFrames(state, play);
}
BENCHMARK(BM_LevelFrameWithPhysics)->Unit(benchmark::kMicrosecond);

void BM_LevelDraw(benchmark::State& state) {
  std::string reason;
  auto context = Engine::EglOffscreenContext::Create(reason);
  if (!context) {
    state.SkipWithError(("no OpenGL context: " + reason).c_str());
    return;
  }
  SteadyPlay play;
  auto backend = Engine::GlRenderBackend::Create(KEL_CONTENT_DIR);
  if (!backend) {
    state.SkipWithError("OpenGL 3.3 did not start");
    return;
  }
  Engine::FrameRenderer renderer(*backend);
  renderer.Render(play.World().Scenes(), WIDTH, HEIGHT);  // uploads meshes, textures and glyphs
  glFinish();
  Bench::AllocationScope allocations;
  for (auto _ : state) {
    renderer.Render(play.World().Scenes(), WIDTH, HEIGHT);
    glFinish();
  }
  CountAllocations(state, allocations);
  state.counters["draw_calls"] = backend->DrawCalls();
  backend.reset();
}
BENCHMARK(BM_LevelDraw)->Unit(benchmark::kMillisecond);

void BM_PatientSkinning(benchmark::State& state) {
  SteadyPlay play;
  Engine::SkinnedMeshRenderer& body = play.Body();
  Engine::Node& neck = body.GetBone(5)->GetNode();
  int frame = 0;
  Bench::AllocationScope allocations;
  for (auto _ : state) {
    ++frame;
    neck.SetLocalRotation(Engine::Quaternion::Euler(0, static_cast<float>(frame % 60) - 30, 0));
    body.SetBlendShapeWeight(0, static_cast<float>(frame % 100));
    benchmark::DoNotOptimize(body.UpdateSkinningMatrices().data());
    benchmark::DoNotOptimize(body.UpdateBlendedVertices());
  }
  CountAllocations(state, allocations);
  state.counters["vertices"] = static_cast<double>(body.GetMesh()->Vertices.size());
  state.counters["bones"] = body.BoneCount();
}
BENCHMARK(BM_PatientSkinning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
