// Rigid bodies: shapes coming to rest, poses written to nodes, kinematic pushes, forces and
// explosions, and the same run giving the same poses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/loop/Time.h"
#include "platform/math/Quaternion.h"
#include "tests/support/TestWorld.h"

namespace PhysicsTests {
namespace {

// One row of the resting test. AddShape runs after the node has its Scale and before the body is
// added. RestingHeight is where the node's origin ends up, so it depends on how the shape lies
// around that origin.
struct RestCase {
  std::string Name;
  std::function<void(SceneObject&)> AddShape;
  Vector3 Scale;
  float RestingHeight;   // of the node, over a floor at 0
  bool MayRoll = false;  // lying round side down: the smallest asymmetry of the impact sets it rolling
};

class RestingShapeTest : public ::testing::TestWithParam<RestCase> {
 protected:
  Testing::TestWorld w;
};

// The node starts at 3 m, so the unit box falls 2.5 m in about 0.7 s and has over 3 s left to
// settle. A shape that may roll is checked for its height alone, since rolling changes x and the
// speed but not the height.
TEST_P(RestingShapeTest, ADroppedBodyComesToRestOnTheFloor) {
  const RestCase& c = GetParam();
  MakeGround();
  SceneObject* body = SceneObject::Create("Body");
  body->GetNode().SetPosition({0, 3, 0});
  body->GetNode().SetLocalScale(c.Scale);
  c.AddShape(*body);
  body->AddComponent<RigidBody>();
  w.StepSeconds(4);
  EXPECT_NEAR(body->GetNode().Position().y, c.RestingHeight, 0.02f);
  if (c.MayRoll) return;
  EXPECT_NEAR(body->GetNode().Position().x, 0, 0.02f);
  EXPECT_LT(body->GetComponent<RigidBody>()->Velocity().Magnitude(), 0.05f);
}

const Vector3 UNIT = Vector3::One();

// The heights follow from what lies below the node. A unit box gives 0.5, the same box scaled by 2
// gives 1, and a sphere of radius 0.5 under scale (1, 0.5, 3) takes the 3 and gives 1.5. The
// pyramid's base is level with its node, which leaves just the contact offset.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RestingShapeTest,
    ::testing::Values(
        RestCase{"Box", [](SceneObject& o) { o.AddComponent<BoxCollider>(); }, UNIT, 0.5f},
        RestCase{"FlatBox",
                 [](SceneObject& o) {
                   o.AddComponent<BoxCollider>()->Size = {2, 0.2f, 1};
                 },
                 UNIT, 0.1f},
        RestCase{"ScaledBox", [](SceneObject& o) { o.AddComponent<BoxCollider>(); }, Vector3{2, 2, 2}, 1.0f},
        RestCase{"OffsetBox",
                 [](SceneObject& o) {
                   o.AddComponent<BoxCollider>()->Center = {0, 0.5f, 0};
                 },
                 UNIT, 0},
        RestCase{"Sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>()->Radius = 0.25f; }, UNIT,
                 0.25f},
        RestCase{"SphereTakesTheLargestScale", [](SceneObject& o) { o.AddComponent<SphereCollider>(); },
                 Vector3{1, 0.5f, 3}, 1.5f},
        RestCase{"StandingCapsule",
                 [](SceneObject& o) {
                   // Height includes the two round ends: 3 m upright puts the middle at 1.5. Were
                   // it the straight part alone, the middle would rest at 1.5 + 0.5 = 2.
                   auto* capsule = o.AddComponent<CapsuleCollider>();
                   capsule->Radius = 0.5f;
                   capsule->Height = 3;
                 },
                 UNIT, 1.5f},
        RestCase{"LyingCapsule",
                 [](SceneObject& o) {
                   auto* capsule = o.AddComponent<CapsuleCollider>();
                   capsule->Radius = 0.25f;
                   capsule->Direction = 2;
                 },
                 UNIT, 0.25f, true},
        RestCase{"Hull",
                 [](SceneObject& o) {
                   // A square pyramid standing on its base, 1 m high.
                   o.AddComponent<ConvexHullCollider>()->Points = {
                       {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0}};
                 },
                 UNIT, PhysicsWorld::CONTACT_OFFSET}),
    [](const ::testing::TestParamInfo<RestCase>& p) { return p.param.Name; });

// The simulation works in world space while the node also has a pose under its parent. The quarter
// turn about y carries local x = 2 to world z = -2, so a pose written back without undoing the
// parent's turn and offset would miss the local values checked at the end.
TEST(RigidBodyPose, IsWrittenToTheNodeInItsParentsFrame) {
  Testing::TestWorld w;
  MakeGround();
  SceneObject* parent = SceneObject::Create("Parent");
  parent->GetNode().SetPosition({3, 1, 0});
  parent->GetNode().SetEulerAngles({0, 90, 0});
  SceneObject* box = MakeBox("Box", {0, 0, 0});
  box->GetNode().SetParent(&parent->GetNode(), false);
  box->GetNode().SetLocalPosition({2, 1, 0});  // world (3, 2, -2)
  w.StepSeconds(3);
  const Vector3 world = box->GetNode().Position();
  EXPECT_NEAR(world.x, 3, 0.02f);
  EXPECT_NEAR(world.y, 0.5f, 0.02f);
  EXPECT_NEAR(world.z, -2, 0.02f);
  EXPECT_NEAR(box->GetNode().LocalPosition().y, -0.5f, 0.02f) << "the parent stands 1 m up";
  EXPECT_NEAR(box->GetNode().LocalPosition().x, 2, 0.02f);
}

TEST(RigidBodyPose, SettingTheNodeMovesADynamicBodyThere) {
  Testing::TestWorld w;
  PhysicsWorld::Current().SetGravity({0, 0, 0});
  SceneObject* box = MakeBox("Box", {0, 0, 0});
  auto* body = box->GetComponent<RigidBody>();
  body->SetVelocity({1, 0, 0});
  w.StepSeconds(1);
  EXPECT_NEAR(box->GetNode().Position().x, 1, 0.03f);
  // A jump of the node must replace the body's position and leave its velocity alone: 10 + 0.5 s
  // at 1 m/s = 10.5. Were the jump turned into speed, y would not stay at 5.
  box->GetNode().SetPosition({10, 5, 0});
  w.StepSeconds(0.5);
  EXPECT_NEAR(box->GetNode().Position().x, 10.5f, 0.03f) << "placed, and still moving";
  EXPECT_NEAR(box->GetNode().Position().y, 5, 1e-4f);
  EXPECT_NEAR(body->Position().x, box->GetNode().Position().x, 1e-5f);
}

// Both boxes are 1 m wide, so they touch when the pusher reaches x = 1. With the pusher at 2 the
// crate's centre has to be near 3 or beyond.
TEST(RigidBodyKinematic, FollowsItsNodeAndPushesADynamicBody) {
  Testing::TestWorld w;
  PhysicsWorld::Current().SetGravity({0, 0, 0});
  SceneObject* pusher = MakeBox("Pusher", {0, 0, 0}, Vector3::One(), 5);
  pusher->GetComponent<RigidBody>()->IsKinematic = true;
  SceneObject* crate = MakeBox("Crate", {2, 0, 0});
  for (int frame = 1; frame <= 120; ++frame) {  // 1 m/s along x for 2 s
    pusher->GetNode().SetPosition({frame / 60.0f, 0, 0});
    w.Step();
  }
  EXPECT_FLOAT_EQ(pusher->GetNode().Position().x, 2) << "nothing pushes a kinematic body back";
  EXPECT_GT(crate->GetNode().Position().x, 2.9f) << "the crate was pushed ahead of it";
  EXPECT_GT(crate->GetComponent<RigidBody>()->Velocity().x, 0.5f);
}

struct ForceCase {
  std::string Name;
  ForceMode Mode;
  float ExpectedSpeed;  // after one step, for 10 units on a 2 kg body
};

class ForceModeTest : public ::testing::TestWithParam<ForceCase> {};

// The physics world is stepped directly and not through frames, so each Simulate call is one fixed
// step and the speed after it can be computed exactly.
TEST_P(ForceModeTest, ChangesTheVelocityAsItsModeSays) {
  const ForceCase& c = GetParam();
  Testing::TestWorld w;
  PhysicsWorld& physics = PhysicsWorld::Current();
  physics.SetGravity({0, 0, 0});
  auto* body = MakeBox("Box", {0, 0, 0}, Vector3::One(), 2)->GetComponent<RigidBody>();
  body->AngularDrag = 0;
  physics.SyncTransforms();
  body->AddForce({10, 0, 0}, c.Mode);
  body->AddTorque({0, 10, 0}, c.Mode);
  physics.Simulate(Time::FixedDeltaTime());
  EXPECT_NEAR(body->Velocity().x, c.ExpectedSpeed, 1e-4f);
  EXPECT_GT(body->AngularVelocity().y, 0);
  // No force is added for this step, so the speed must stay as it was. A force left in place would
  // raise the 0.1 m/s of the Force case to 0.2.
  physics.Simulate(Time::FixedDeltaTime());
  EXPECT_NEAR(body->Velocity().x, c.ExpectedSpeed, 1e-4f) << "a force lasts one step";
}

// Mass divides in Force and Impulse, and the step length multiplies in Force and Acceleration. For
// 10 units that gives 0.1, 0.2, 5 and 10 m/s, four different results, so two modes mixed up cannot
// pass.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10 * 0.02f / 2},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10 * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10 / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10}),
                         [](const ::testing::TestParamInfo<ForceCase>& p) { return p.param.Name; });

TEST(RigidBodySettings, GravityDragAndConstraintsApplyFromTheNextStep) {
  Testing::TestWorld w;
  auto* floating = MakeBox("Floating", {0, 10, 0})->GetComponent<RigidBody>();
  floating->UseGravity = false;
  auto* dragged = MakeBox("Dragged", {5, 10, 0})->GetComponent<RigidBody>();
  dragged->UseGravity = false;
  dragged->Drag = 1;
  dragged->SetVelocity({2, 0, 0});
  auto* rail = MakeBox("Rail", {-5, 10, 0})->GetComponent<RigidBody>();
  // Gravity stays on for this one, so its height is held by the constraint alone, while x is free
  // and must still advance by 1 m.
  rail->Constraints = RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation;
  rail->SetVelocity({1, 0, 0});
  auto* falling = MakeBox("Falling", {10, 10, 0})->GetComponent<RigidBody>();
  w.StepSeconds(1);
  EXPECT_FLOAT_EQ(floating->GetNode().Position().y, 10);
  // Exact decay gives 2 / e = 0.736. Damping in fifty steps of 0.02 s comes out slightly
  // different, for example 2 * 0.98^50 = 0.728, and the tolerance covers that.
  EXPECT_NEAR(dragged->Velocity().x, 2 * std::exp(-1.0f), 0.02f);
  EXPECT_FLOAT_EQ(rail->GetNode().Position().y, 10);
  EXPECT_NEAR(rail->GetNode().Position().x, -4, 0.03f);
  // One fixed step adds 9.81 * 0.02 = 0.196 m/s, well over the tolerance, so the second must hold
  // exactly fifty steps.
  EXPECT_NEAR(falling->Velocity().y, -9.81f, 0.05f);
  floating->UseGravity = true;
  w.StepSeconds(0.5);
  EXPECT_LT(floating->Velocity().y, -4);
}

// A ball dropped 2 m onto a floor without bounciness of its own: the height of its first bounce is
// the square of its bounciness (the speed comes back by that share), and it comes to rest.
struct BounceCase {
  float Bounciness;
  float FirstBounce;  // metres over the resting height
};

class BouncinessTest : public ::testing::TestWithParam<BounceCase> {};

TEST_P(BouncinessTest, AFloorReturnsTheBallsShareOfItsSpeed) {
  const BounceCase& c = GetParam();
  Testing::TestWorld w;
  MakeGround();
  SceneObject* ball = SceneObject::Create("Ball");
  ball->GetNode().SetPosition({0, 2.25f, 0});
  ball->AddComponent<SphereCollider>()->Radius = 0.25f;
  auto* body = ball->AddComponent<RigidBody>();
  body->Bounciness = c.Bounciness;
  bool landed = false;
  float highest = 0;
  for (int frame = 0; frame < 120; ++frame) {  // the fall takes 0.64 s, a bounce of 1.3 m 1 s
    w.Step();
    // The first upward speed marks the landing. Without this flag the starting height of 2 m would
    // count as the highest bounce. A ball that never turns upward leaves highest at 0, as a
    // bounciness of 0 expects.
    if (body->Velocity().y > 0) landed = true;
    if (landed) highest = std::max(highest, ball->GetNode().Position().y - 0.25f);
  }
  EXPECT_NEAR(highest, c.FirstBounce, 0.1f);
  // At 0.8 each bounce lasts 0.8 times as long as the one before. Together they take about 5.1 s,
  // so the ball has time to come to rest.
  w.StepSeconds(8);
  EXPECT_NEAR(ball->GetNode().Position().y, 0.25f, 0.02f) << "it comes to rest";
}

INSTANTIATE_TEST_SUITE_P(Shares, BouncinessTest,
                         ::testing::Values(BounceCase{0, 0}, BounceCase{0.5f, 0.5f},
                                           BounceCase{0.8f, 1.28f}));

TEST(RigidBodySettings, ANonPositiveMassIsLoggedOnceAndCountsAsOne) {
  Testing::TestWorld w;
  PhysicsWorld::Current().SetGravity({0, 0, 0});
  auto* body = MakeBox("Weightless", {0, 0, 0}, Vector3::One(), 1)->GetComponent<RigidBody>();
  // Set afterwards because MakeBox adds no body at all for a mass of 0. The ten frames that follow
  // give the error a chance to repeat.
  body->Mass = 0;
  w.Step(10);
  body->AddForce({1, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(body->Velocity().x, 1, 1e-5f);
  EXPECT_EQ(w.CountLogs(LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "'Weightless' has mass 0"));
}

// ---- explosions

struct ExplosionCase {
  std::string Name;
  Vector3 Position;  // of the body; the explosion is at the origin
  float Radius;
  float UpwardsModifier;
  Vector3 ExpectedVelocity;  // for an impulse of 10 on a 1 kg body
};

class ExplosionTest : public ::testing::TestWithParam<ExplosionCase> {};

TEST_P(ExplosionTest, PushesAwayWithLinearFalloffAndLift) {
  const ExplosionCase& c = GetParam();
  Testing::TestWorld w;
  PhysicsWorld::Current().SetGravity({0, 0, 0});
  auto* body = MakeBox("Piece", c.Position, Vector3::One() * 0.1f)->GetComponent<RigidBody>();
  PhysicsWorld::Current().SyncTransforms();
  body->AddExplosionForce(10, {0, 0, 0}, c.Radius, c.UpwardsModifier, ForceMode::Impulse);
  const Vector3 v = body->Velocity();
  EXPECT_NEAR(v.x, c.ExpectedVelocity.x, 1e-4f);
  EXPECT_NEAR(v.y, c.ExpectedVelocity.y, 1e-4f);
  EXPECT_NEAR(v.z, c.ExpectedVelocity.z, 1e-4f);
}

const float DIAGONAL = std::sqrt(0.5f);

// Lift lowers the blast's origin for the direction only. For a piece at (1, 0, 0) and a lift of 1
// the push points along (1, 1, 0), while the falloff still uses the true distance, 1 of 2, so the
// speed is 5 along the diagonal. A radius of 0 turns the falloff off. At the centre, where no
// direction exists, the push goes straight up.
INSTANTIATE_TEST_SUITE_P(
    Explosions, ExplosionTest,
    ::testing::Values(ExplosionCase{"Near", {0.5f, 0, 0}, 2, 0, {7.5f, 0, 0}},
                      ExplosionCase{"Middle", {0, 0, 1}, 2, 0, {0, 0, 5}},
                      ExplosionCase{"Far", {-1.5f, 0, 0}, 2, 0, {-2.5f, 0, 0}},
                      ExplosionCase{"BeyondTheRadius", {2.5f, 0, 0}, 2, 0, {0, 0, 0}},
                      ExplosionCase{"NoRadiusIsFullForceAnywhere", {50, 0, 0}, 0, 0, {10, 0, 0}},
                      ExplosionCase{"LiftFromBelow", {1, 0, 0}, 2, 1, {5 * DIAGONAL, 5 * DIAGONAL, 0}},
                      ExplosionCase{"AtTheCentreGoesUp", {0, 0, 0}, 2, 0, {0, 10, 0}}),
    [](const ::testing::TestParamInfo<ExplosionCase>& p) { return p.param.Name; });

TEST(ExplosionForce, NearerPiecesFlyFasterAndAForceActsOverOneStep) {
  Testing::TestWorld w;
  std::vector<RigidBody*> pieces;
  for (int i = 0; i < 4; ++i)
    pieces.push_back(MakeBox("Piece" + std::to_string(i), {0.3f + 0.4f * i, 1, 0}, Vector3::One() * 0.1f)
                         ->GetComponent<RigidBody>());
  w.Step();
  for (RigidBody* piece : pieces)
    piece->AddExplosionForce(500, {0, 1, 0}, 1.4f);
  // Two frames last 0.033 s, so a fixed step of 0.02 s is sure to fall among them. The check must
  // come soon: the first piece is about 2.9 m/s faster than the second and would run into it after
  // some 0.1 s.
  w.Step(2);  // the next physics step pushes
  for (size_t i = 1; i < pieces.size(); ++i)
    EXPECT_GT(pieces[i - 1]->Velocity().x, pieces[i]->Velocity().x) << "piece " << i;
  EXPECT_NEAR(pieces[0]->Velocity().x, 500 * (1 - 0.3f / 1.4f) * 0.02f, 0.01f);
  EXPECT_FLOAT_EQ(pieces[3]->Velocity().x, 0) << "1.5 m away, beyond the radius";
}

// ---- determinism

std::vector<float> RunPile() {
  Testing::TestWorld w;
  MakeGround();
  std::vector<SceneObject*> pieces;
  for (int i = 0; i < 24; ++i) {
    const auto f = static_cast<float>(i);
    SceneObject* o = SceneObject::Create("Piece" + std::to_string(i));
    // The starting points span just 1.2 m by 0.2 m, so the pieces land on each other and the
    // result hangs on many contacts. The highest starts at 1 + 0.7 * 23 = 17.1 m and needs about
    // 1.9 s to fall.
    o->GetNode().SetPosition(
        {0.3f * static_cast<float>(i % 5) - 0.6f, 1 + 0.7f * f, 0.1f * static_cast<float>(i % 3)});
    o->GetNode().SetEulerAngles({17 * f, 31 * f, 0});
    if (i % 3 == 0) {
      o->AddComponent<SphereCollider>()->Radius = 0.3f;
    } else if (i % 3 == 1) {
      o->AddComponent<BoxCollider>()->Size = {0.6f, 0.3f, 0.5f};
    } else {
      auto* capsule = o->AddComponent<CapsuleCollider>();
      capsule->Height = 0.8f;
      capsule->Radius = 0.2f;
    }
    o->AddComponent<RigidBody>()->Mass = 1 + 0.1f * f;
    pieces.push_back(o);
  }
  w.StepSeconds(4);
  std::vector<float> poses;
  for (const SceneObject* o : pieces) {
    const Vector3 p = o->GetNode().Position();
    const Quaternion q = o->GetNode().Rotation();
    // Seven numbers a piece, in creation order, so piece i starts at index 7 * i.
    poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return poses;
}

TEST(PhysicsDeterminism, TwoRunsGiveTheSamePosesBitForBit) {
  const std::vector<float> first = RunPile();
  const std::vector<float> second = RunPile();
  ASSERT_EQ(first.size(), second.size());
  // Compares the bytes, so even a different last bit or the sign of a zero counts. The size check
  // before it keeps the read inside both arrays.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // Index 8 is 7 + 1, the y of the second piece. Two runs in which nothing moved would also match,
  // and this rules that out.
  EXPECT_LT(first[8], 1.0f) << "the second piece has fallen from 1.7 m";
}

}  // namespace
}  // namespace PhysicsTests
