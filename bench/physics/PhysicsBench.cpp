// One fixed physics step of a level's worth of bodies: 200 boxes resting on a floor (asleep once
// settled), and 20 bone pieces that burst from the middle every second and land among them. Each
// iteration is one 50 Hz step with its contact events; "allocs/step" counts heap allocations (the
// target is 0 in steady state).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace {

using namespace Engine;

constexpr float STEP = 0.02f;
constexpr int RESTING = 200;
constexpr int PIECES = 20;
constexpr int STEPS_PER_BURST = 50;

std::unique_ptr<World> MakeWorld() {
  WorldOptions o;
  o.ContentDirectory = KEL_CONTENT_DIR;
  o.DataDirectory = std::filesystem::temp_directory_path() / "kel-bench-data";
  o.LogToStandardError = false;
  o.Seed = 1;
  return std::make_unique<World>(o);
}

// Counts the contact calls it hears, as a game component would react to them.
class ContactCounter final : public Component, public ICollisionHandler {
 public:
  int Calls = 0;
  void OnCollisionEnter(const Collision&) override { ++Calls; }
  void OnCollisionStay(const Collision&) override { ++Calls; }
  void OnCollisionExit(const Collision&) override { ++Calls; }
};

struct Level {
  explicit Level(bool withPieces) {
    SceneObject* floor = SceneObject::Create("Floor");
    floor->GetNode().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->Size = {60, 1, 60};
    for (int i = 0; i < RESTING; ++i) {
      SceneObject* box = SceneObject::Create("Box" + std::to_string(i));
      box->GetNode().SetPosition(
          {1.2f * static_cast<float>(i % 20) - 12, 0.5f, 1.2f * static_cast<float>(i / 20) - 6});
      box->AddComponent<BoxCollider>();
      box->AddComponent<RigidBody>();
    }
    if (withPieces) {
      for (int i = 0; i < PIECES; ++i) {
        SceneObject* piece = SceneObject::Create("Piece" + std::to_string(i));
        piece->AddComponent<BoxCollider>()->Size = {0.1f, 0.06f, 0.08f};
        auto* body = piece->AddComponent<RigidBody>();
        body->Mass = 0.05f;
        Pieces.push_back(body);
        Counters.push_back(piece->AddComponent<ContactCounter>());
      }
    }
    PhysicsWorld& physics = PhysicsWorld::Current();
    for (int i = 0; i < 200; ++i)  // the boxes settle and fall asleep
      physics.Simulate(STEP);
    for (int i = 0; i < 3 * STEPS_PER_BURST; ++i)  // every buffer reaches its size
      Step(physics);
  }

  // Puts the pieces back together in the middle and blows them apart.
  void Burst() {
    for (size_t i = 0; i < Pieces.size(); ++i) {
      const auto f = static_cast<float>(i);
      Pieces[i]->GetNode().SetPosition(
          {0.05f * static_cast<float>(i % 4), 1.5f + 0.05f * static_cast<float>(i / 4), 0.02f * f});
      Pieces[i]->SetVelocity({0, 0, 0});
      Pieces[i]->SetAngularVelocity({0, 0, 0});
    }
    PhysicsWorld::Current().SyncTransforms();
    for (RigidBody* piece : Pieces) {
      piece->AddExplosionForce(300, {0.07f, 1.55f, 0.2f}, 1, 0.5f);
      piece->AddTorque({0, 0, 10});
    }
  }

  void Step(PhysicsWorld& physics) {
    if (!Pieces.empty() && Steps++ % STEPS_PER_BURST == 0) Burst();
    physics.Simulate(STEP);
  }

  std::vector<RigidBody*> Pieces;
  std::vector<ContactCounter*> Counters;
  int Steps = 0;
};

void RunSteps(benchmark::State& state, bool withPieces) {
  const auto world = MakeWorld();
  Level level(withPieces);
  PhysicsWorld& physics = PhysicsWorld::Current();
  const Bench::AllocationScope allocations;
  for (auto _ : state)
    level.Step(physics);
  state.counters["allocs/step"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
  int calls = 0;
  for (const ContactCounter* c : level.Counters)
    calls += c->Calls;
  if (withPieces)
    state.counters["piece contacts/step"] = static_cast<double>(calls) / static_cast<double>(level.Steps);
  state.counters["bodies"] = physics.BodyCount();
}

void BM_PhysicsStepResting(benchmark::State& state) {
  RunSteps(state, false);
}
BENCHMARK(BM_PhysicsStepResting)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepRestingAndBurst(benchmark::State& state) {
  RunSteps(state, true);
}
BENCHMARK(BM_PhysicsStepRestingAndBurst)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
