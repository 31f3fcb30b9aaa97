// The rig's late-phase work: one solve of a five-joint chain (a spine of vertebrae, each held within
// a 35 degree cone) whose target moves every iteration, and one camera brain update with three
// virtual cameras (one following and aiming with damping). "allocs/iter" counts heap allocations
// (the target is 0 in steady state); "tip error" is the last solve's distance from its target.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/rig/CameraAim.h"
#include "platform/rig/CameraBodyFollow.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/IKChain.h"
#include "platform/rig/RigSystem.h"
#include "platform/rig/VirtualCamera.h"

namespace {

using namespace Engine;

constexpr double FRAME = 1.0 / 60.0;
constexpr int JOINTS = 5;

std::unique_ptr<World> MakeWorld() {
  WorldOptions o;
  o.ContentDirectory = KEL_CONTENT_DIR;
  o.DataDirectory = std::filesystem::temp_directory_path() / "kel-bench-data";
  o.LogToStandardError = false;
  return std::make_unique<World>(o);
}

// A target on a small circle in front of the chain's reach, a new point each call.
Vector3 Wander(int i, Vector3 centre, float radius) {
  const float a = 0.37f * static_cast<float>(i);
  return centre + Vector3{radius * std::cos(a), radius * std::sin(a), radius * std::sin(2 * a)};
}

void BM_ChainSolveFiveJoints(benchmark::State& state) {
  auto world = MakeWorld();
  SceneObject* joint = SceneObject::Create("Vertebra0");
  auto* chain = SceneObject::Create("Spine Rig")->AddComponent<IKChain>();
  chain->Root = joint;
  for (int i = 1; i <= JOINTS; ++i) {
    SceneObject* next = SceneObject::Create("Vertebra" + std::to_string(i), &joint->GetNode());
    next->GetNode().SetLocalPosition({0, 0.2f, 0});
    chain->Limits.push_back({.Joint = joint, .Kind = JointLimitKind::Cone, .ConeAngle = 35});
    joint = next;
  }
  chain->Tip = joint;
  SceneObject* target = SceneObject::Create("Target");
  chain->Target = target;
  target->GetNode().SetPosition(Wander(0, {0.25f, 0.9f, 0}, 0.05f));
  chain->Solve();  // binds the chain
  int i = 0;
  Bench::AllocationScope allocations;
  for (auto _ : state) {
    target->GetNode().SetPosition(Wander(++i, {0.25f, 0.9f, 0}, 0.05f));
    chain->Solve();
  }
  state.counters["allocs/iter"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  state.counters["tip error"] = Vector3::Distance(joint->GetNode().Position(), target->GetNode().Position());
}
BENCHMARK(BM_ChainSolveFiveJoints)->Unit(benchmark::kMicrosecond);

void BM_BrainUpdateThreeCameras(benchmark::State& state) {
  auto world = MakeWorld();
  SceneObject* main = SceneObject::Create("Main Camera");
  main->SetTag(Camera::MAIN_CAMERA_TAG);
  main->AddComponent<Camera>();
  main->AddComponent<CameraBrain>()->BlendTime = 0.5f;
  SceneObject* patient = SceneObject::Create("Patient");
  for (int c = 0; c < 3; ++c) {
    auto* camera = SceneObject::Create("Virtual Camera " + std::to_string(c))->AddComponent<VirtualCamera>();
    camera->Priority = 10 + c;
    if (c != 2) continue;
    camera->Follow = patient;
    camera->LookAt = patient;
    camera->AddComponent<CameraBodyFollow>()->Damping = {0.5f, 0.5f, 1};
    auto* aim = camera->AddComponent<CameraAim>();
    aim->HorizontalDamping = 0.3f;
    aim->VerticalDamping = 0.3f;
  }
  RigSystem& rig = RigSystem::Current();
  Clock& clock = world->GetClock();
  int i = 0;
  Bench::AllocationScope allocations;
  for (auto _ : state) {
    clock.Tick(FRAME);  // a new frame: the cameras update once per frame
    patient->GetNode().SetPosition(Wander(++i, {0, 1, 0}, 0.5f));
    rig.LateStep(clock.DeltaTime());
  }
  state.counters["allocs/iter"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BrainUpdateThreeCameras)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
