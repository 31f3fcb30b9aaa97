// Rays, and the physics components, layers and settings read from data files.

#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestSupport.h"
#include "platform/loop/Time.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/TestWorld.h"

namespace PhysicsTests {
namespace {

// Two boxes straight ahead of the origin (at z = 5 and z = 10, 1 m wide) and a trigger before them.
class RaycastTest : public ::testing::Test {
 protected:
  RaycastTest() {
    // A mass of 0 makes MakeBox leave out the RigidBody, so these are static colliders. Their near
    // faces lie at z = 4.5, 9.5 and, for the zone, 1.5.
    nearBox = MakeBox("Near", {0, 0, 5}, Vector3::One(), 0);
    nearBox->SetLayer(3);
    farBox = MakeBox("Far", {0, 0, 10}, Vector3::One(), 0);
    SceneObject* zone = MakeBox("Zone", {0, 0, 2}, Vector3::One(), 0);
    zone->GetComponent<BoxCollider>()->IsTrigger = true;
    zoneCollider = zone->GetComponent<BoxCollider>();
  }
  bool Cast(RaycastHit& hit, float maxDistance = 100, int layerMask = PhysicsWorld::ALL_LAYERS,
            bool triggers = false) {
    // The direction has length 2, yet distances are in world units: the near box is expected at
    // 4.5, not at 2.25.
    return PhysicsWorld::Current().Raycast({0, 0, 0}, {0, 0, 2}, hit, maxDistance, layerMask, triggers);
  }

  Testing::TestWorld w;
  SceneObject* nearBox;
  SceneObject* farBox;
  BoxCollider* zoneCollider;
};

TEST_F(RaycastTest, FindsTheNearestColliderWithPointNormalAndDistance) {
  RaycastHit hit;
  // No step has run since the boxes were made, so the query itself has to see new colliders.
  ASSERT_TRUE(Cast(hit)) << "colliders made this frame are there for rays";
  EXPECT_EQ(hit.HitCollider, nearBox->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.Body, nullptr);
  EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.Point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.Normal.z, -1, 1e-4f);
}

TEST_F(RaycastTest, SkipsLayersOutsideTheMaskTriggersWhenToldAndWhatLiesBeyondReach) {
  RaycastHit hit;
  // Bit n of the mask stands for layer n. Clearing bit 3 hides the near box, and the ray goes on
  // to the far one.
  ASSERT_TRUE(Cast(hit, 100, ~(1 << 3)));
  EXPECT_EQ(hit.HitCollider, farBox->GetComponent<BoxCollider>());
  // With triggers included the zone is the nearest, its face at 2 - 0.5 = 1.5. The default leaves
  // it out, which is why the other casts pass through it.
  ASSERT_TRUE(Cast(hit, 100, PhysicsWorld::ALL_LAYERS, true));
  EXPECT_EQ(hit.HitCollider, zoneCollider);
  EXPECT_NEAR(hit.Distance, 1.5f, 1e-3f);
  // The near face is at 4.5, just out of reach. The next cast allows only layer 7, which none of
  // the boxes is on.
  EXPECT_FALSE(Cast(hit, 4.4f));
  EXPECT_FALSE(Cast(hit, 100, 1 << 7));
  EXPECT_FALSE(PhysicsWorld::Current().Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no ray";
}

TEST_F(RaycastTest, FollowsMovedCollidersAndNamesABodysChildCollider) {
  // Again no step follows the move: the ray must find the box at its new place, with its face at 7
  // - 0.5 = 6.5.
  nearBox->GetNode().SetPosition({0, 0, 7});
  RaycastHit hit;
  ASSERT_TRUE(Cast(hit));
  EXPECT_NEAR(hit.Distance, 6.5f, 1e-3f);

  SceneObject* bone = SceneObject::Create("Bone");
  bone->GetNode().SetPosition({0, 0, 3});
  // The bone has a body but no collider of its own; its shape comes from the two children.
  auto* body = bone->AddComponent<RigidBody>();
  body->UseGravity = false;
  SceneObject* piece = SceneObject::Create("Piece", &bone->GetNode());
  piece->GetNode().SetLocalPosition({0, 1, 0});  // out of the ray's way
  piece->AddComponent<SphereCollider>()->Radius = 0.25f;
  // Sits at the bone's own position, z = 3, so the ray meets its sphere at 3 - 0.25 = 2.75, ahead
  // of the near box.
  SceneObject* tip = SceneObject::Create("Tip", &bone->GetNode());
  auto* tipCollider = tip->AddComponent<SphereCollider>();
  tipCollider->Radius = 0.25f;
  ASSERT_TRUE(Cast(hit));
  EXPECT_EQ(hit.HitCollider, tipCollider);
  // The hit names the child's collider but the parent's body, so the two belong to different
  // objects.
  EXPECT_EQ(hit.Body, body);
  EXPECT_EQ(tipCollider->AttachedRigidBody(), body);
  EXPECT_NEAR(hit.Distance, 2.75f, 1e-3f);
}

// ---- data

TEST(PhysicsData, ComponentsAndLayersComeFromSceneFiles) {
  Testing::TestWorld w;
  // Must come before the load, so that the type names in the text can be resolved to components.
  Engine::RegisterPhysicsTypes();
  const auto roots = SceneLoader::LoadText(R"({"objects": [
    {"name": "Piece", "layer": 6, "tag": "Bone", "components": [
      {"type": "RigidBody", "fields": {"Mass": 0.2, "Drag": 0.5, "AngularDrag": 1, "UseGravity": false,
                                       "IsKinematic": true, "Constraints": "FreezeRotation"}},
      {"type": "BoxCollider", "fields": {"Center": [0, 1, 0], "Size": [1, 2, 3], "IsTrigger": true}},
      {"type": "SphereCollider", "fields": {"Radius": 2}},
      {"type": "CapsuleCollider", "fields": {"Radius": 0.1, "Height": 0.5, "Direction": 0}},
      {"type": "ConvexHullCollider", "fields": {"Points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]}}]},
    {"name": "Wrong", "layer": 40}]})",
                                           "pieces.json", w.World().Scenes().ActiveScene());
  // Both objects are created, in file order: a bad layer does not drop its object. The indexing
  // below depends on this count.
  ASSERT_EQ(roots.size(), 2u);
  const SceneObject& piece = *roots[0];
  EXPECT_EQ(piece.Layer(), 6);
  const auto* body = piece.GetComponent<RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->Mass, 0.2f);
  EXPECT_FLOAT_EQ(body->Drag, 0.5f);
  EXPECT_FLOAT_EQ(body->AngularDrag, 1);
  EXPECT_FALSE(body->UseGravity);
  EXPECT_TRUE(body->IsKinematic);
  EXPECT_EQ(body->Constraints, RigidBodyConstraints::FreezeRotation);
  const auto* box = piece.GetComponent<BoxCollider>();
  EXPECT_EQ(box->Size, Vector3(1, 2, 3));
  EXPECT_EQ(box->Center, Vector3(0, 1, 0));
  EXPECT_TRUE(box->IsTrigger);
  EXPECT_FLOAT_EQ(piece.GetComponent<SphereCollider>()->Radius, 2);
  EXPECT_EQ(piece.GetComponent<CapsuleCollider>()->Direction, 0);
  EXPECT_EQ(piece.GetComponent<ConvexHullCollider>()->Points.size(), 4u);
  // The rejected layer 40 leaves the object on layer 0, and the error names the file label passed
  // to the loader.
  EXPECT_EQ(roots[1]->Layer(), 0);
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "layer 40 is outside 0 to 31")) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "pieces.json")) << w.LogText();
}

TEST(PhysicsData, ASceneSetsGravityTheStepAndTheLayerMatrix) {
  Testing::TestWorld w;
  Engine::RegisterPhysicsTypes();
  PhysicsWorld& physics = PhysicsWorld::Current();
  physics.IgnoreLayerCollision(1, 1);  // an earlier scene's: the new settings replace it
  SceneLoader::LoadText(
      R"({"objects": [{"name": "Physics", "components": [{"type": "PhysicsSettings", "fields": {
    "Gravity": [0, -2, 0], "FixedDeltaTime": 0.01, "IgnoredLayerPairs": [{"LayerA": 8, "LayerB": 9}]}}]}]})",
      "level.json", w.World().Scenes().ActiveScene());
  // Checked before any step: loading the scene is enough to apply the settings.
  EXPECT_EQ(physics.Gravity(), Vector3(0, -2, 0));
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f);
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 8));
  // Only the listed pair is ignored. Layer 8 still meets itself, and the pair 1, 1 set before the
  // load has been cleared.
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 8));
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(1, 1));
  auto* body = MakeBox("Box", {0, 0, 0})->GetComponent<RigidBody>();
  w.StepSeconds(1);
  // 100 steps of 0.01 s at -2 m/s² add up to -2 m/s, so this needs both the new gravity and the
  // new step length. Nothing lies below the box to stop it.
  EXPECT_NEAR(body->Velocity().y, -2, 1e-3f);
  EXPECT_EQ(w.CountLogs(LogKind::Error), 0) << w.LogText();
}

TEST(PhysicsData, ShapesThatCannotBeBuiltAreLoggedOnceAndLeftOut) {
  Testing::TestWorld w;
  SceneObject* flat = SceneObject::Create("Flat");
  // Three points, one short of the four a hull needs.
  flat->AddComponent<ConvexHullCollider>()->Points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  SceneObject* odd = SceneObject::Create("Odd");
  odd->AddComponent<CapsuleCollider>()->Direction = 3;
  w.Step(10);
  // One error for each shape over ten steps; trying and logging again in each step would give
  // twenty.
  EXPECT_EQ(w.CountLogs(LogKind::Error), 2) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "3 points, a hull needs at least 4 on 'Flat'"));
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "direction 3 is not 0 (x), 1 (y) or 2 (z) on 'Odd'"));
  RaycastHit hit;
  // The ray runs along z through (0.2, 0.2), which is inside the flat triangle, so a miss shows
  // that no shape was made from it.
  EXPECT_FALSE(PhysicsWorld::Current().Raycast({0.2f, 0.2f, -5}, {0, 0, 1}, hit));
}

}  // namespace
}  // namespace PhysicsTests
