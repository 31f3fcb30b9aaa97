// Particle systems (emission, lifetimes, bursts, limits, stopping and clearing, shapes, spaces,
// life curves, repeatable runs), their graphic's quads and the touch trail's ribbon.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/draw/DrawList.h"
#include "platform/math/Mathf.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TouchTrail.h"
#include "platform/services/Display.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ParticleGraphic.h"
#include "platform/ui/ScreenRect.h"
#include "tests/platform/anim/AnimTestSupport.h"

namespace {

using namespace Engine;

// Steps particle systems and trails by hand and checks counts, motion and drawn vertices against
// values worked out from rate, lifetime and step. MakeSystem gives a quiet start, a test sets
// fields and calls Play or Emit, and Run advances time through Simulate. Results are read from the
// system's state, its particle list or a DrawList that a graphic fills. The activation and seed
// tests use the world's clock instead. TrailTest drives its ribbon by moving a node and advancing
// it.
class ParticleTest : public AnimTests::WorldTest {
 protected:
  // A stopped, empty system that emits straight up at 1 unit per second.
  ParticleSystem* MakeSystem(SceneObject* parent = nullptr) {
    // A new system begins to play by itself, so it is stopped and emptied before the test sets it
    // up. Equal speed bounds and a shape without angle or radius take chance out of the start:
    // particles leave the origin straight up.
    ParticleSystem* system = Make("Effect", parent)->AddComponent<ParticleSystem>();
    system->Stop(true);
    system->StartSpeed = {1, 1};
    system->Shape.Angle = 0;
    system->Shape.Radius = 0;
    return system;
  }
  // Calls Simulate directly, so time passes for this system alone and no frame of the world is
  // involved.
  static void Run(ParticleSystem& system, int steps, float step = 0.1f) {
    for (int i = 0; i < steps; ++i)
      system.Simulate(step);
  }
};

// ------------------------------------------------------------------------------------- emission

struct EmissionCase {
  const char* Name;
  float Rate, Lifetime, Duration;
  bool Looping;
  int MaxParticles;
  std::vector<ParticleBurst> Bursts;
  // Counted in steps rather than seconds, so that a case ends exactly on a step: 25 steps are 2.5
  // s.
  int Steps;  // of 0.1 s
  int Expected;
  bool Emitting;
};

class EmissionTest : public ParticleTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(EmissionTest, CountsFollowRateBurstsLifetimeAndLimit) {
  const EmissionCase& c = GetParam();
  ParticleSystem* system = MakeSystem();
  system->EmissionRate = c.Rate;
  system->StartLifetime = {c.Lifetime, c.Lifetime};
  system->Duration = c.Duration;
  system->Looping = c.Looping;
  system->MaxParticles = c.MaxParticles;
  system->Bursts = c.Bursts;
  // The settings are complete before Play, so a burst at time 0 already sees the case's limit and
  // lifetime.
  system->Play();
  Run(*system, c.Steps);
  EXPECT_EQ(system->ParticleCount(), c.Expected);
  EXPECT_EQ(system->IsEmitting(), c.Emitting);
  // Holds in each case because particles are still living at the end, even where emission is over.
  EXPECT_TRUE(system->IsAlive());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmissionTest,
    ::testing::Values(
        EmissionCase{"RateOverHalfASecond", 10, 5, 5, true, 1000, {}, 5, 5, true},
        // Each particle lives 0.95 s: the last ten born are alive.
        EmissionCase{"LifetimeBoundsTheCount", 10, 0.95f, 5, true, 1000, {}, 20, 10, true},
        EmissionCase{"ARunWithoutLoopEnds", 10, 5, 1, false, 1000, {}, 30, 10, false},
        EmissionCase{"MaxParticles", 100, 5, 5, true, 7, {}, 10, 7, true},
        EmissionCase{"BurstsAtTheirTimes", 0, 5, 5, true, 1000, {{0, 5}, {0.25f, 3}, {2, 100}}, 5, 8, true},
        EmissionCase{"LoopsRepeatBursts", 0, 10, 1, true, 1000, {{0, 4}}, 25, 12, true},
        EmissionCase{"ABurstBeyondTheLimit", 0, 5, 5, true, 20, {{0, 50}}, 1, 20, true}),
    AnimTests::CaseName());

TEST_F(ParticleTest, StoppingLetsParticlesDieUnlessCleared) {
  ParticleSystem* system = MakeSystem();
  system->StartLifetime = {1, 1};
  system->EmissionRate = 10;
  system->Play();
  Run(*system, 5);
  ASSERT_EQ(system->ParticleCount(), 5);

  system->Stop();
  EXPECT_FALSE(system->IsPlaying());
  EXPECT_FALSE(system->IsEmitting());
  EXPECT_TRUE(system->IsAlive()) << "stopped, its particles live on";
  // The oldest particle is at most 0.5 s old at the stop, so 0.3 s later it is still short of its
  // 1 s. Eight more steps bring the time since the stop to 1.1 s, longer than the youngest can
  // live.
  Run(*system, 3);
  EXPECT_EQ(system->ParticleCount(), 5) << "no new particles, and none has died yet";
  Run(*system, 8);
  EXPECT_EQ(system->ParticleCount(), 0);
  EXPECT_FALSE(system->IsAlive());

  system->Play();
  Run(*system, 5);
  // With true the living particles go at once instead of ageing out.
  system->Stop(true);
  EXPECT_EQ(system->ParticleCount(), 0);
  EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleTest, ClearEmptiesAPlayingSystemThatGoesOn) {
  ParticleSystem* system = MakeSystem();
  system->EmissionRate = 10;
  system->Play();
  Run(*system, 5);
  system->Clear();
  EXPECT_EQ(system->ParticleCount(), 0);
  EXPECT_TRUE(system->IsPlaying());
  // Emission carries on at the same pace after the clear: two steps at 10 per second bring two new
  // particles.
  Run(*system, 2);
  EXPECT_EQ(system->ParticleCount(), 2);
}

TEST_F(ParticleTest, EmitAddsAtOnceWhetherPlayingOrNot) {
  ParticleSystem* system = MakeSystem();
  system->MaxParticles = 30;
  system->Emit(12);
  EXPECT_EQ(system->ParticleCount(), 12);
  EXPECT_FALSE(system->IsPlaying());
  EXPECT_TRUE(system->IsAlive());
  // Only 18 of the 40 fit under the limit of 30; the rest are dropped, and the 12 already there
  // stay.
  system->Emit(40);
  EXPECT_EQ(system->ParticleCount(), 30);
}

TEST_F(ParticleTest, ARunThatEndedStopsPlayingOnceItsParticlesDie) {
  ParticleSystem* system = MakeSystem();
  system->Looping = false;
  system->Duration = 0.5f;
  system->StartLifetime = {1, 1};
  system->Bursts = {{0, 3}};
  system->EmissionRate = 0;
  system->Play();
  // At 0.6 s the run of 0.5 s is over but the burst's particles have 0.4 s left. A system counts
  // as playing until they are gone, so IsEmitting and IsPlaying differ in between.
  Run(*system, 6);
  EXPECT_FALSE(system->IsEmitting());
  EXPECT_TRUE(system->IsPlaying());
  // Now 1.6 s have passed, beyond the lifetime of 1 s.
  Run(*system, 10);
  EXPECT_FALSE(system->IsPlaying());
  EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleTest, IsAliveCountsChildrenOnlyWhenAsked) {
  ParticleSystem* parent = MakeSystem();
  SceneObject* holder = Make("Holder", &parent->GetSceneObject());
  // This first child stays empty. The search has to go through a holder without a system and on
  // past an empty sibling to find the living one.
  MakeSystem(holder);
  ParticleSystem* child = MakeSystem(holder);  // the second of two under an object without one
  EXPECT_FALSE(parent->IsAlive(true));
  child->Emit(1);
  EXPECT_TRUE(parent->IsAlive(true));
  EXPECT_FALSE(parent->IsAlive(false));
}

TEST_F(ParticleTest, ASystemPlaysWhenItsObjectBecomesActiveAndRunsWithTheGameClock) {
  // Made without MakeSystem, because that helper stops the system and this test needs it to start
  // by itself.
  ParticleSystem* system = Make("Effect")->AddComponent<ParticleSystem>();
  system->EmissionRate = 60;
  EXPECT_TRUE(system->IsPlaying());
  world->Step(30);
  // Thirty frames of a sixtieth of a second are half a second, so a rate of 60 gives 30; one
  // particle either way allows for rounding at the last frame.
  EXPECT_NEAR(system->ParticleCount(), 30, 1);

  system->GetSceneObject().SetActive(false);
  // Stopped while inactive, so the activation below has to start it anew rather than resume a run,
  // and its time begins at 0.
  system->Stop(true);
  system->GetSceneObject().SetActive(true);
  EXPECT_TRUE(system->IsPlaying()) << "played again on activation";
  EXPECT_FLOAT_EQ(system->Time(), 0);
}

// ------------------------------------------------------------------------------ shapes and motion

struct ShapeCase {
  const char* Name;
  ParticleShape Shape;
  // Whether a particle's start position and direction (unit velocity) fit the shape.
  bool (*Fits)(Vector3 position, Vector3 direction);
};

class ShapeTest : public ParticleTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, ParticlesStartInsideTheShapeAndFlyItsWay) {
  ParticleSystem* system = MakeSystem();
  // This replaces the whole shape, including the zero angle and radius from MakeSystem. The speed
  // of 1 stays, so a particle's velocity is also its direction.
  system->Shape = GetParam().Shape;
  system->Emit(300);
  ASSERT_EQ(system->ParticleCount(), 300);
  float spread = 0;
  for (const Particle& p : system->Particles()) {
    ASSERT_NEAR(p.Velocity.Magnitude(), 1, 1e-4f);
    ASSERT_TRUE(GetParam().Fits(p.Position, p.Velocity))
        << "position (" << p.Position.x << ", " << p.Position.y << ", " << p.Position.z << ") direction ("
        << p.Velocity.x << ", " << p.Velocity.y << ", " << p.Velocity.z << ")";
    // Particles that all started at the origin could satisfy the bounds of a shape, so at least
    // one must lie more than 0.5 from the middle in x.
    spread = std::fmax(spread, std::fabs(p.Position.x));
  }
  EXPECT_GT(spread, 0.5f) << "particles spread over the shape";
}

// The small margin keeps a point on the boundary from failing through float rounding.
bool Within(float v, float limit) {
  return std::fabs(v) <= limit + 1e-4f;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest,
                         ::testing::Values(ShapeCase{"Cone",
                                                     {ParticleShape::Kind::Cone, 30, 5},
                                                     [](Vector3 p, Vector3 d) {
                                                       // The cone opens around +y, so the angle from its
                                                       // axis is the arc cosine of the direction's y. The
                                                       // fmin stops a y rounded just above 1 from giving
                                                       // NaN. Particles start on a flat disc at height 0
                                                       // with the cone's radius.
                                                       const float fromAxis =
                                                           std::acos(std::fmin(1.0f, d.y)) *
                                                           Mathf::RAD_TO_DEG;
                                                       return p.y == 0 &&
                                                              Within(std::sqrt(p.x * p.x + p.z * p.z), 5) &&
                                                              fromAxis <= 30.01f;
                                                     }},
                                           ShapeCase{"Sphere",
                                                     {ParticleShape::Kind::Sphere, 0, 5},
                                                     [](Vector3 p, Vector3 d) {
                                                       // Particles fly straight away from the centre: the
                                                       // direction must match that of the position, and a
                                                       // dot product above 0.9999 allows less than one
                                                       // degree between them.
                                                       return Within(p.Magnitude(), 5) &&
                                                              Vector3::Dot(p.Normalized(), d) > 0.9999f;
                                                     }},
                                           ShapeCase{"Box",
                                                     {ParticleShape::Kind::Box, 0, 0, {2, 4, 6}},
                                                     [](Vector3 p, Vector3 d) {
                                                       // The size is the full extent around the origin, so
                                                       // {2, 4, 6} allows 1, 2 and 3 to either side.
                                                       return Within(p.x, 1) && Within(p.y, 2) &&
                                                              Within(p.z, 3) && d == Vector3::Up();
                                                     }},
                                           ShapeCase{"Rectangle",
                                                     {ParticleShape::Kind::Rectangle, 0, 0, {2, 4, 6}},
                                                     [](Vector3 p, Vector3 d) {
                                                       // The third size component has no effect here:
                                                       // particles lie in the plane z = 0.
                                                       return Within(p.x, 1) && Within(p.y, 2) && p.z == 0 &&
                                                              d == Vector3::Up();
                                                     }}),
                         AnimTests::CaseName());

TEST_F(ParticleTest, ParticlesMoveWithSpeedAndGravity) {
  ParticleSystem* system = MakeSystem();
  system->StartSpeed = {10, 10};
  system->Gravity = {4, 0, 0};
  system->Emit(1);
  Run(*system, 10);
  const Particle& p = system->Particles()[0];
  EXPECT_NEAR(p.Position.y, 10, 1e-3f);
  EXPECT_NEAR(p.Velocity.x, 4, 1e-4f);
  // After step k the speed in x is 0.4 * k, so ten moves of 0.1 s add up to 0.04 * (1 + ... + 10)
  // = 0.04 * 55 = 2.2. Moving first and adding gravity afterwards would give 0.04 * 45 = 1.8.
  EXPECT_NEAR(p.Position.x, 2.2f, 1e-3f) << "gravity is added before each move";
}

TEST_F(ParticleTest, LocalParticlesFollowTheirObjectAndWorldParticlesStay) {
  for (ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
    ParticleSystem* system = MakeSystem();
    system->AddComponent<ParticleGraphic>();
    system->SimulationSpace = space;
    system->GetNode().SetPosition({100, 200, 0});
    system->Emit(1);
    // The object moves between emitting and drawing, with no simulation step, so the space alone
    // decides whether the particle is drawn at 300 or stays at 100.
    system->GetNode().SetPosition({300, 200, 0});
    DrawList list;
    system->GetComponent<ParticleGraphic>()->PopulateDrawList(list, {});
    ASSERT_EQ(list.Vertices().size(), 4u);
    // Vertices 0 and 2 are opposite corners of the quad, so their midpoint is its centre whatever
    // its size.
    const Vector2 centre = (list.Vertices()[0].Position + list.Vertices()[2].Position) * 0.5f;
    EXPECT_NEAR(centre.x, space == ParticleSpace::Local ? 300 : 100, 1e-3f);
    EXPECT_NEAR(centre.y, 200, 1e-3f);
  }
}

// An effect on an interface element leaves from the element's place, not from its canvas's: its node
// follows the layout only once the layout is read.
TEST_F(ParticleTest, AnEffectOnAnInterfaceElementDrawsAtTheElementsPlace) {
  SceneObject* canvas = Make("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<ScreenRect>();
  ParticleSystem* system = MakeSystem(canvas);
  auto* rect = system->AddComponent<ScreenRect>();
  rect->AnchorMin = rect->AnchorMax = {0.25f, 0.75f};
  auto* graphic = system->AddComponent<ParticleGraphic>();
  system->Emit(1);
  DrawList list;
  // Nothing reads the rectangle or runs a frame between setting the anchors and this call, so the
  // graphic itself has to bring the node up to date. An extra step before it would hide a failure
  // to do so.
  graphic->PopulateDrawList(list, {});
  ASSERT_EQ(list.Vertices().size(), 4u);
  const Vector2 centre = (list.Vertices()[0].Position + list.Vertices()[2].Position) * 0.5f;
  const Display& display = Display::Current();
  // Taken from the display's actual size, so the test does not depend on a particular resolution.
  EXPECT_NEAR(centre.x, 0.25f * static_cast<float>(display.Width()), 1e-2f);
  EXPECT_NEAR(centre.y, 0.75f * static_cast<float>(display.Height()), 1e-2f);
}

TEST_F(ParticleTest, ColourAndSizeChangeOverTheLife) {
  ParticleSystem* system = MakeSystem();
  system->StartLifetime = {2, 2};
  system->StartSize = {10, 10};
  system->StartColor = {Color(1, 0.5f, 0, 1), Color(1, 0.5f, 0, 1)};
  system->ColorOverLifetime = {Color::White(), Color(1, 1, 1, 0)};
  system->SizeOverLifetime = Curve::Linear(1, 0);
  auto* graphic = system->AddComponent<ParticleGraphic>();
  graphic->Color = Color(1, 1, 1, 0.5f);
  system->Emit(1);
  system->Simulate(0.5f);  // a quarter of the life
  const Particle& p = system->Particles()[0];
  // A quarter into the life alpha has gone from 1 to 0.75 and the size factor likewise, 10 * 0.75
  // = 7.5. The life colour multiplies the start colour, so green stays 0.5 * 1.
  EXPECT_NEAR(system->ColorOf(p).a, 0.75f, 1e-4f);
  EXPECT_NEAR(system->ColorOf(p).g, 0.5f, 1e-4f);
  EXPECT_NEAR(system->SizeOf(p), 7.5f, 1e-4f);

  DrawList list;
  // The three alphas multiply to 0.1875. Vertices 0 and 1 are the ends of the bottom edge, so
  // their distance in x is the drawn size.
  graphic->PopulateDrawList(list, {.Alpha = 0.5f});
  ASSERT_EQ(list.Vertices().size(), 4u);
  EXPECT_NEAR(list.Vertices()[0].Tint.a, 0.75f * 0.5f * 0.5f, 1e-4f) << "particle, graphic and fade alpha";
  EXPECT_NEAR(list.Vertices()[1].Position.x - list.Vertices()[0].Position.x, 7.5f, 1e-3f);
}

TEST_F(ParticleTest, AQuadPerParticleTurnedByItsRotation) {
  ParticleSystem* system = MakeSystem();
  system->StartSize = {4, 4};
  system->StartRotation = {90, 90};
  auto* graphic = system->AddComponent<ParticleGraphic>();
  system->Emit(3);
  DrawList list;
  graphic->PopulateDrawList(list, {});
  // Four vertices and six indices, two triangles, for each of the three particles.
  EXPECT_EQ(list.Vertices().size(), 12u);
  EXPECT_EQ(list.Indices().size(), 18u);
  EXPECT_EQ(list.Commands().size(), 1u) << "one command for the whole system";
  // A quarter turn brings the bottom-left corner to the bottom right.
  EXPECT_NEAR(list.Vertices()[0].Position.x, 2, 1e-4f);
  // With size 4 the corner starts at (-2, -2); turned a quarter counter-clockwise about the centre
  // it lands on (2, -2).
  EXPECT_NEAR(list.Vertices()[0].Position.y, -2, 1e-4f);
}

// A run repeats with the seed of the world and changes with another.
TEST(ParticleSeedTest, TheSameSeedGivesTheSameParticles) {
  // This test has no fixture, so it registers the component types itself before the loader has to
  // find them by name.
  Engine::RegisterEngineTypes();
  auto run = [](uint64_t seed) {
    // A fresh world for each run keeps state from leaking between them. It ends with the lambda,
    // so the particle values are copied out and no pointer to its objects leaves.
    Testing::TestWorld w({.Seed = seed});
    const auto roots = SceneLoader::LoadText(R"({"objects": [{"name": "Confetti", "components": [
        {"type": "ParticleSystem", "fields": {"EmissionRate": 30, "StartSpeed": {"Min": 50, "Max": 150},
          "StartLifetime": {"Min": 1, "Max": 2}, "Shape": {"Type": "Sphere", "Radius": 10},
          "Gravity": [0, -100, 0], "StartColor": {"From": [1, 0, 0], "To": [0, 0, 1]}}}]}]})",
                                             "confetti.json", w.World().Scenes().ActiveScene());
    EXPECT_EQ(w.CountLogs(LogKind::Error), 0) << w.LogText();
    w.Step(60);
    std::vector<float> values;
    for (const Particle& p : roots[0]->GetComponent<ParticleSystem>()->Particles()) {
      values.insert(values.end(), {p.Position.x, p.Position.y, p.StartColor.r, p.Lifetime});
    }
    return values;
  };
  const std::vector<float> first = run(7);
  // About 30 particles with four values each give some 120 numbers. The check rules out that two
  // empty runs pass as equal.
  EXPECT_GT(first.size(), 100u);
  // Compared without tolerance: the same seed must repeat each float exactly.
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
}

// ---------------------------------------------------------------------------------------- trail

class TrailTest : public ParticleTest {
 protected:
  TrailTest() {
    trail = Make("Trail")->AddComponent<TouchTrail>();
    trail->Lifetime = 0.5f;
    trail->MinVertexDistance = 1;
  }
  void MoveTo(float x, float y, float step = 0.1f) {
    // The node moves first, because Advance takes the point for the ribbon from where the node is
    // at that moment.
    trail->GetNode().SetPosition({x, y, 0});
    trail->Advance(step);
  }
  TouchTrail* trail = nullptr;
};

TEST_F(TrailTest, PointsAgeAwayAndCanBeCleared) {
  for (int i = 0; i < 4; ++i)
    MoveTo(10.0f * static_cast<float>(i), 0);
  EXPECT_EQ(trail->Points().size(), 4u);
  // The second argument is y, so this shifts the node by half a unit, below the minimum of 1, with
  // the default step of 0.1 s. The oldest point is then about 0.4 s old, still under the lifetime
  // of 0.5 s.
  MoveTo(30, 0.5f);  // closer than the minimum distance: no new point
  EXPECT_EQ(trail->Points().size(), 4u);
  for (int i = 0; i < 4; ++i)
    MoveTo(30, 0.5f);
  EXPECT_EQ(trail->Points().size(), 1u) << "only the resting head is left";
  // Leaves a point far from the next one, so that the single point after Clear shows that nothing
  // old was joined on.
  MoveTo(60, 0);
  trail->Clear();
  EXPECT_TRUE(trail->Points().empty());
  MoveTo(80, 0);
  EXPECT_EQ(trail->Points().size(), 1u) << "a new ribbon starts at the next point";
}

TEST_F(TrailTest, KeepsAtMostMaxPoints) {
  trail->MaxPoints = 5;
  // Long enough that no point ages away during the test, which leaves MaxPoints as the only reason
  // for points to go.
  trail->Lifetime = 100;
  for (int i = 0; i < 12; ++i)
    MoveTo(10.0f * static_cast<float>(i), 0);
  ASSERT_EQ(trail->Points().size(), 5u);
  // Twelve moves visit x 0 to 110; the last five are 70 to 110, and the front of the list is the
  // oldest of them.
  EXPECT_FLOAT_EQ(trail->Points().front().Position.x, 70) << "the oldest went first";
}

TEST_F(TrailTest, DrawsAStripThatNarrowsTowardsTheTail) {
  trail->Width = 10;
  trail->WidthOverLength = Curve::Linear(1, 0);
  trail->ColorOverLength = {Color::White(), Color(1, 1, 1, 0)};
  for (int i = 0; i < 3; ++i)
    MoveTo(10.0f * static_cast<float>(i), 0);
  DrawList list;
  trail->PopulateDrawList(list, {});
  // Two vertices per point and two triangles for each of the two stretches between points. The
  // points run from tail to head, so vertices 4 and 5 belong to the newest one.
  ASSERT_EQ(list.Vertices().size(), 6u);
  EXPECT_EQ(list.Indices().size(), 12u);
  const auto& v = list.Vertices();
  EXPECT_NEAR(v[4].Position.y - v[5].Position.y, 10, 1e-4f) << "full width at the head";
  // Position 0 on the curves is the head and 1 the tail. The middle point lies halfway, so it gets
  // 10 * 0.5 = 5.
  EXPECT_NEAR(v[2].Position.y - v[3].Position.y, 5, 1e-4f);
  EXPECT_NEAR(v[0].Position.y - v[1].Position.y, 0, 1e-4f) << "nothing at the tail";
  EXPECT_NEAR(v[0].Tint.a, 0, 1e-4f);
  EXPECT_NEAR(v[4].Tint.a, 1, 1e-4f);

  DrawList single;
  trail->Clear();
  MoveTo(0, 0);
  trail->PopulateDrawList(single, {});
  EXPECT_TRUE(single.Vertices().empty()) << "one point makes no ribbon";
}

TEST_F(TrailTest, GraphicsOfEffectsLoadFromData) {
  // The sprite has to exist as a resource before loading, as the graphic's data refers to it by
  // this path.
  WriteResource("Sprites/Dot", R"({"type": "Sprite", "fields": {"texture": "textures/dot.png"}})");
  const auto roots = LoadObjects(R"({"objects": [{"name": "Fx", "components": [
      {"type": "ParticleSystem", "fields": {"PlayOnAwake": false, "Bursts": [{"Time": 0.5, "Count": 3}]}},
      {"type": "ParticleGraphic", "fields": {"color": [1, 0, 0, 0.5], "Sprite": {"asset": "Sprites/Dot"}}},
      {"type": "TouchTrail", "fields": {"Lifetime": 0.8, "Width": 12, "MaxPoints": 16,
        "WidthOverLength": [[0, 1], [1, 0]], "ColorOverLength": {"From": [1, 1, 1, 1], "To": [1, 1, 1, 0]}}}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(world->CountLogs(LogKind::Error), 0) << world->LogText();
  const auto* system = roots[0]->GetComponent<ParticleSystem>();
  // Unlike a system with default settings, this one must stay quiet once loaded, since PlayOnAwake
  // is false.
  EXPECT_FALSE(system->IsPlaying());
  ASSERT_EQ(system->Bursts.size(), 1u);
  EXPECT_EQ(system->Bursts[0].Count, 3);
  const auto* graphic = roots[0]->GetComponent<ParticleGraphic>();
  EXPECT_FLOAT_EQ(graphic->Color.a, 0.5f);
  // A non-null sprite shows that the path in the data was resolved to the asset written above.
  ASSERT_NE(graphic->Sprite.Get(), nullptr);
  const auto* loaded = roots[0]->GetComponent<TouchTrail>();
  EXPECT_FLOAT_EQ(loaded->Lifetime, 0.8f);
  EXPECT_EQ(loaded->MaxPoints, 16);
  // The curve is given as pairs in a plain array, and each pair becomes one key.
  EXPECT_EQ(loaded->WidthOverLength.Keys.size(), 2u);
  EXPECT_FLOAT_EQ(loaded->ColorOverLength.To.a, 0);
}

}  // namespace
