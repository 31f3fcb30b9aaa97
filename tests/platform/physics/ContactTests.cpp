// Contacts and triggers: enter, stay and exit on both objects with the other's tag, the layer
// matrix, and contacts that end because an object went away.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsTestSupport.h"
#include "tests/support/TestWorld.h"

namespace PhysicsTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A crate dropped onto a floor, each with a log.
class DropTest : public ::testing::Test {
 protected:
  // The floor's top is at y = 0 and the 1 m crate starts centred at 1.5, so it falls 1 m and rests
  // centred at 0.5. The crate needs SetTag because MakeBox sets just a name, while ContactLog
  // writes tags.
  DropTest() {
    floor = MakeGround("Floor");
    crate = MakeBox("Crate", {0, 1.5f, 0});
    crate->SetTag("Crate");
    floorLog = floor->AddComponent<ContactLog>();
    crateLog = crate->AddComponent<ContactLog>();
  }
  // Lifts the crate away and holds it there.
  void LiftCrate() {
    // Gravity goes off and the velocity is cleared before the move; otherwise the crate would drop
    // from y = 5 and could touch the floor again, adding a second enter after the exit.
    auto* body = crate->GetComponent<RigidBody>();
    body->UseGravity = false;
    body->SetVelocity({0, 0, 0});
    crate->GetNode().SetPosition({0, 5, 0});
  }

  // Declared first, so the world is up before the constructor body creates objects in it. The
  // pointers below own nothing: once a test destroys an object, its log must not be read through
  // them.
  Testing::TestWorld w;
  SceneObject* floor;
  SceneObject* crate;
  ContactLog* floorLog;
  ContactLog* crateLog;
};

TEST_F(DropTest, BothObjectsHearEnterStayExitWithTheOthersTag) {
  w.StepSeconds(1.5);
  EXPECT_THAT(crateLog->Phases(), ElementsAre("CollisionEnter:Floor", "CollisionStay:Floor"));
  EXPECT_THAT(floorLog->Phases(), ElementsAre("CollisionEnter:Crate", "CollisionStay:Crate"));
  // Phases() folds repeated calls into one, so two enters in a row would look like one there. The
  // count rules that out.
  EXPECT_EQ(crateLog->Count("CollisionEnter:Floor"), 1);
  // Both sides must get a stay for the same steps, so their totals match exactly.
  EXPECT_EQ(crateLog->Count("CollisionStay:Floor"), floorLog->Count("CollisionStay:Crate"));
  // At rest: the contacts lie on the floor's top, each side's normals pointing towards it.
  ASSERT_FALSE(crateLog->LastContacts.empty());
  for (const ContactPoint& p : crateLog->LastContacts) {
    EXPECT_NEAR(p.Point.y, 0, 0.02f);
    EXPECT_NEAR(p.Normal.y, 1, 1e-3f);
  }
  ASSERT_FALSE(floorLog->LastContacts.empty());
  EXPECT_NEAR(floorLog->LastContacts[0].Normal.y, -1, 1e-3f);
  EXPECT_EQ(crateLog->Last.OtherObject, floor);
  // MakeGround adds no RigidBody, so the crate sees a collider and an object but a null body. The
  // floor, in turn, sees the crate's body.
  EXPECT_EQ(crateLog->Last.OtherBody, nullptr);
  EXPECT_EQ(floorLog->Last.OtherBody, crate->GetComponent<RigidBody>());
  EXPECT_EQ(floorLog->Last.ThisCollider, floor->GetComponent<BoxCollider>());

  LiftCrate();
  w.Step(3);
  EXPECT_THAT(crateLog->Phases(),
              ElementsAre("CollisionEnter:Floor", "CollisionStay:Floor", "CollisionExit:Floor"));
  EXPECT_THAT(floorLog->Phases(),
              ElementsAre("CollisionEnter:Crate", "CollisionStay:Crate", "CollisionExit:Crate"));
  // ContactLog replaces LastContacts on every call, so the points left by the last stay are gone
  // only because the exit brought an empty list.
  EXPECT_TRUE(crateLog->LastContacts.empty()) << "an exit carries no points";
}

TEST_F(DropTest, AStayIsReportedInEveryPhysicsStepWhileTheCrateIsAwake) {
  w.StepSeconds(1);
  // The first second covers the fall, so the baseline is taken with the crate already resting. The
  // difference then holds full steps of contact only: one stay for each of the 50 steps, with no
  // enter mixed in.
  const int before = crateLog->Count("CollisionStay:Floor");
  w.StepSeconds(1);  // 50 steps at 50 Hz
  EXPECT_EQ(crateLog->Count("CollisionStay:Floor") - before, 50);
}

TEST_F(DropTest, ASleepingContactIsKeptWithoutStaysUntilTheCrateWakes) {
  auto* body = crate->GetComponent<RigidBody>();
  w.StepSeconds(6);
  // An assertion, because a crate that is still awake would keep getting stays and make the
  // comparison below meaningless.
  ASSERT_TRUE(body->IsSleeping());
  const int stays = crateLog->Count("CollisionStay:Floor");
  w.StepSeconds(1);
  EXPECT_EQ(crateLog->Count("CollisionStay:Floor"), stays);
  body->WakeUp();
  w.Step(3);
  EXPECT_GT(crateLog->Count("CollisionStay:Floor"), stays);
  // Waking must resume the old contact. If sleep had ended it, the phases would now show an exit
  // or a second enter after the first run of stays.
  EXPECT_THAT(crateLog->Phases(), ElementsAre("CollisionEnter:Floor", "CollisionStay:Floor"));
  EXPECT_THAT(floorLog->Phases(), ElementsAre("CollisionEnter:Crate", "CollisionStay:Crate"));
  LiftCrate();
  w.Step(3);
  EXPECT_EQ(crateLog->Calls.back(), "CollisionExit:Floor");
}

TEST_F(DropTest, HandlersOnTheBodysObjectHearItsChildColliders) {
  // The crate's collider moves to a child: the body's object still hears it, and so does the child.
  Object::Destroy(crate->GetComponent<BoxCollider>());
  // The child has no offset from the crate, so its box takes the place of the destroyed one and
  // the crate's body now rests on it.
  SceneObject* shell = SceneObject::Create("Shell", &crate->GetNode());
  shell->SetTag("Shell");
  shell->AddComponent<BoxCollider>();
  auto* shellLog = shell->AddComponent<ContactLog>();
  w.StepSeconds(1.5);
  EXPECT_THAT(shellLog->Phases(), ElementsAre("CollisionEnter:Floor", "CollisionStay:Floor"));
  EXPECT_THAT(crateLog->Phases(), ElementsAre("CollisionEnter:Floor", "CollisionStay:Floor"));
  // The floor is told the tag of the object that holds the collider, Shell, and not that of the
  // body's object, Crate.
  EXPECT_THAT(floorLog->Phases(), ElementsAre("CollisionEnter:Shell", "CollisionStay:Shell"));
  // Half of a 1 m box above y = 0: the child's collider really carries the parent's body.
  EXPECT_NEAR(crate->GetNode().Position().y, 0.5f, 0.02f);
}

TEST_F(DropTest, DisabledHandlersAndInactiveObjectsHearNothing) {
  crateLog->SetEnabled(false);
  w.StepSeconds(1.5);
  EXPECT_THAT(crateLog->Calls, IsEmpty());
  // Shows that the contact did take place, so the crate's empty log comes from the disabled
  // component and not from a missed landing.
  EXPECT_FALSE(floorLog->Calls.empty());
}

// Ways for the crate's contact with the floor to end while it rests there.
struct LeaveCase {
  std::string Name;
  // Called once the crate has landed, with both objects alive. It may destroy either of them.
  std::function<void(SceneObject& crate, SceneObject& floor)> Leave;
  bool CrateHearsExit;  // the crate's own components, when they still run
  bool FloorHearsExit;
  // Also decides whether crateLog may still be read, and whether the floor's exit should carry a
  // null OtherObject.
  bool CrateDestroyed;  // the floor hears an exit from a crate that is gone
};

class LeaveTest : public DropTest, public ::testing::WithParamInterface<LeaveCase> {};

// Each side's log is read only where it still exists: the crate's is skipped when the crate was
// destroyed, and the floor's when FloorHearsExit is false, as it is when the floor was destroyed.
TEST_P(LeaveTest, AContactEndsWithAnExitForWhoIsStillThere) {
  const LeaveCase& c = GetParam();
  w.StepSeconds(1.5);
  c.Leave(*crate, *floor);
  w.Step(3);
  if (!c.CrateDestroyed) {
    EXPECT_EQ(crateLog->Count("CollisionExit:Floor"), c.CrateHearsExit ? 1 : 0);
  }
  if (c.FloorHearsExit) {
    EXPECT_EQ(floorLog->Count("CollisionExit:Crate"), 1) << "the tag is kept";
    // A deactivated crate still exists, so its pointer is passed on; a destroyed one gives null.
    // The tag reads Crate in both cases, so a handler can tell what left without touching the
    // object.
    EXPECT_EQ(floorLog->LastOtherWasNull, c.CrateDestroyed);
    EXPECT_EQ(floorLog->Calls.back(), "CollisionExit:Crate") << "and nothing after it";
  }
  // Runs further steps after the contact has ended, so that a leftover reference to a removed
  // object or collider would get a chance to show.
  w.StepSeconds(1);  // nothing left dangling
}

// Destroying or deactivating the crate silences its own handlers, so just the floor hears the
// exit. Removing only its collider or body leaves both logs running, and both hear it. Without a
// body the crate is a static collider like the floor, and the pair no longer counts as a contact.
// The last argument names each case after its Name, which must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveTest,
    ::testing::Values(
        LeaveCase{"CrateDestroyed", [](SceneObject& crate, SceneObject&) { Object::Destroy(&crate); }, false,
                  true, true},
        LeaveCase{"CrateDeactivated", [](SceneObject& crate, SceneObject&) { crate.SetActive(false); }, false,
                  true, false},
        LeaveCase{
            "CrateColliderDisabled",
            [](SceneObject& crate, SceneObject&) { crate.GetComponent<BoxCollider>()->SetEnabled(false); },
            true, true, false},
        LeaveCase{"CrateBodyDestroyed",
                  [](SceneObject& crate, SceneObject&) { Object::Destroy(crate.GetComponent<RigidBody>()); },
                  true, true, false},
        LeaveCase{"FloorDestroyed", [](SceneObject&, SceneObject& floor) { Object::Destroy(&floor); }, true,
                  false, false}),
    [](const ::testing::TestParamInfo<LeaveCase>& p) { return p.param.Name; });

TEST_F(DropTest, TheCrateFallsOnceTheFloorIsGone) {
  w.StepSeconds(1.5);
  Object::Destroy(floor);
  w.StepSeconds(1);
  EXPECT_EQ(crateLog->Calls.back(), "CollisionExit:Floor");
  EXPECT_TRUE(crateLog->LastOtherWasNull);
  // The crate starts this second at about 0.5, so it must drop over 3.5 m. A free fall at about
  // 9.8 m/s² covers roughly 4.9 m in that time.
  EXPECT_LT(crate->GetNode().Position().y, -3);
}

// Destroys the object it touches as soon as it does.
class Crusher final : public Component, public ICollisionHandler {
 public:
  // Runs while contact calls are being delivered, so the other object goes away in the middle of
  // its own enter.
  void OnCollisionEnter(const Collision& c) override { Object::Destroy(c.OtherObject); }
};

TEST_F(DropTest, AHandlerThatDestroysTheOtherSideEndsTheContactCleanly) {
  floor->AddComponent<Crusher>();  // the floor joined first: it hears the enter first
  // The plain crate pointer is not usable after the crush. The Ref can still be tested, and turns
  // false once its object is destroyed.
  const Ref<SceneObject> crateRef(crate);
  w.StepSeconds(1.5);
  EXPECT_FALSE(crateRef) << "crushed";
  // No stay comes between the two: the contact ends before a later step could report it. The exit
  // still names the tag, though the object is null.
  EXPECT_THAT(floorLog->Phases(), ElementsAre("CollisionEnter:Crate", "CollisionExit:Crate"));
  EXPECT_TRUE(floorLog->LastOtherWasNull);
}

// ---- triggers

TEST(Triggers, AVolumeReportsEnterStayExitOnBothAndPushesNothing) {
  Testing::TestWorld w;
  SceneObject* zone = SceneObject::Create("Zone");
  zone->SetTag("Zone");
  auto* volume = zone->AddComponent<BoxCollider>();
  // The zone spans y from -1 to 1. The ball, of radius 0.25, touches it while its centre is
  // between 1.25 and -1.25, which is 2.5 m of travel and so several steps, enough for stays to be
  // seen.
  volume->Size = {2, 2, 2};
  volume->IsTrigger = true;
  auto* zoneLog = zone->AddComponent<ContactLog>();
  SceneObject* ball = SceneObject::Create("Ball");
  ball->SetTag("Ball");
  ball->GetNode().SetPosition({0, 2, 0});
  ball->AddComponent<SphereCollider>()->Radius = 0.25f;
  ball->AddComponent<RigidBody>();
  auto* ballLog = ball->AddComponent<ContactLog>();
  w.StepSeconds(2);
  // A solid box would have held the ball at about y = 1.25.
  EXPECT_LT(ball->GetNode().Position().y, -5) << "it fell straight through";
  EXPECT_THAT(ballLog->Phases(), ElementsAre("TriggerEnter:Zone", "TriggerStay:Zone", "TriggerExit:Zone"));
  EXPECT_THAT(zoneLog->Phases(), ElementsAre("TriggerEnter:Ball", "TriggerStay:Ball", "TriggerExit:Ball"));
}

TEST(Triggers, ABodyRestingInsideStaysReportedAndStaticCollidersAreNotReported) {
  Testing::TestWorld w;
  MakeGround("Floor");
  SceneObject* zone = SceneObject::Create("Zone");
  zone->SetTag("Zone");
  auto* volume = zone->AddComponent<BoxCollider>();
  // Reaches from -2 to 2 on each axis, so it overlaps both the floor, whose top is at 0, and the
  // resting crate.
  volume->Size = {4, 4, 4};
  volume->IsTrigger = true;
  auto* zoneLog = zone->AddComponent<ContactLog>();
  SceneObject* crate = MakeBox("Crate", {0, 1, 0});
  crate->SetTag("Crate");
  w.StepSeconds(6);
  // The crate must be asleep for the check below to show that sleep causes no exit. Phases() says
  // nothing about how many stays were sent.
  ASSERT_TRUE(crate->GetComponent<RigidBody>()->IsSleeping());
  EXPECT_THAT(zoneLog->Phases(), ElementsAre("TriggerEnter:Crate", "TriggerStay:Crate"))
      << "the floor has no body: it never meets the zone";
}

TEST(Triggers, AKinematicBodyCountsAsABody) {
  Testing::TestWorld w;
  SceneObject* zone = SceneObject::Create("Zone");
  auto* volume = zone->AddComponent<SphereCollider>();
  volume->IsTrigger = true;
  auto* zoneLog = zone->AddComponent<ContactLog>();
  SceneObject* hand = MakeBox("Hand", {3, 0, 0});
  hand->SetTag("Hand");
  hand->GetComponent<RigidBody>()->IsKinematic = true;
  w.Step(5);
  // The hand is moved by its node between steps, not by forces or velocity, and the next steps
  // must still find the overlap begin and end.
  hand->GetNode().SetPosition({0, 0, 0});
  w.Step(5);
  hand->GetNode().SetPosition({-3, 0, 0});
  w.Step(5);
  EXPECT_THAT(zoneLog->Phases(), ElementsAre("TriggerEnter:Hand", "TriggerStay:Hand", "TriggerExit:Hand"));
}

// ---- layers

struct LayerCase {
  std::string Name;
  int CrateLayer;
  int FloorLayer;
  // IgnoreA alone decides whether the matrix is touched; IgnoreB is read only along with it.
  int IgnoreA, IgnoreB;  // -1: the matrix is left as it is
  bool Lands;
};

class LayerMatrixTest : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerMatrixTest, DecidesWhetherTwoLayersMeet) {
  const LayerCase& c = GetParam();
  Testing::TestWorld w;
  SceneObject* floor = MakeGround("Floor");
  floor->SetLayer(c.FloorLayer);
  SceneObject* crate = MakeBox("Crate", {0, 1, 0});
  crate->SetLayer(c.CrateLayer);
  auto* log = crate->AddComponent<ContactLog>();
  // Set after the objects exist but before the first step, so the pair is never in contact under
  // the old matrix.
  if (c.IgnoreA >= 0) PhysicsWorld::Current().IgnoreLayerCollision(c.IgnoreA, c.IgnoreB);
  w.StepSeconds(1.5);
  // A crate that lands rests at 0.5, and one that passes through is below 0 after 1.5 s. The log
  // must agree: an ignored pair sends no calls at all.
  EXPECT_EQ(crate->GetNode().Position().y > 0, c.Lands);
  EXPECT_EQ(log->Calls.empty(), !c.Lands);
}

// The second case passes the layers as 9, 8 while the crate is on 8, so the order must not matter.
// The third ignores 8 with itself and leaves 8 with 9 alone. The last uses 31, the highest layer,
// against itself.
INSTANTIATE_TEST_SUITE_P(Matrix, LayerMatrixTest,
                         ::testing::Values(LayerCase{"EveryLayerMeetsByDefault", 8, 9, -1, -1, true},
                                           LayerCase{"AnIgnoredPairPassesThrough", 8, 9, 9, 8, false},
                                           LayerCase{"OtherPairsStillMeet", 8, 9, 8, 8, true},
                                           LayerCase{"ALayerCanIgnoreItself", 31, 31, 31, 31, false}),
                         [](const ::testing::TestParamInfo<LayerCase>& p) { return p.param.Name; });

TEST(LayerMatrix, ChangesWhileTouchingEndTheContact) {
  Testing::TestWorld w;
  MakeGround("Floor")->SetLayer(2);
  SceneObject* crate = MakeBox("Crate", {0, 1, 0});
  auto* log = crate->AddComponent<ContactLog>();
  w.StepSeconds(1);
  PhysicsWorld& physics = PhysicsWorld::Current();
  physics.IgnoreLayerCollision(0, 2);
  // Asked with the layers swapped: one call sets the pair for both orders.
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(2, 0));
  w.StepSeconds(1);
  EXPECT_EQ(log->Calls.back(), "CollisionExit:Floor");
  EXPECT_LT(crate->GetNode().Position().y, -1);
  // Layer 40 is outside the matrix, so the call logs an error naming both layers.
  physics.IgnoreLayerCollision(0, 40);
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "layers 0 and 40")) << w.LogText();
}

TEST(LayerMatrix, AnObjectsLayerChangeTakesEffectAtTheNextStep) {
  Testing::TestWorld w;
  PhysicsWorld::Current().IgnoreLayerCollision(0, 5);
  MakeGround("Floor");
  SceneObject* crate = MakeBox("Crate", {0, 1, 0});
  w.StepSeconds(1);
  // The ignored pair 0 and 5 does not affect the crate yet, as it is still on layer 0. This proves
  // it landed before the switch.
  ASSERT_GT(crate->GetNode().Position().y, 0);
  // Only the object changes here, not the matrix, so the existing contact has to be judged again
  // under the new layer.
  crate->SetLayer(5);
  w.StepSeconds(1);
  EXPECT_LT(crate->GetNode().Position().y, -1);
}

}  // namespace
}  // namespace PhysicsTests
