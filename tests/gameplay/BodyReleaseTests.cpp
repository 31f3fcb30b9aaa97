// The body release: a kinematic body waits its delay in game time, then falls.

#include <gtest/gtest.h>

#include "gameplay/BodyRelease.h"
#include "platform/loop/Time.h"
#include "platform/physics/Collider.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(BodyRelease, WithoutALevelFlowTheBodyFallsOnceTheDelayIsOver) {
  Testing::TestWorld w;
  Engine::SceneObject* ball = Engine::SceneObject::Create("Ball");
  ball->GetNode().SetPosition({0, 2, 0});
  ball->AddComponent<Engine::SphereCollider>();
  auto* body = ball->AddComponent<Engine::RigidBody>();
  body->IsKinematic = true;
  ball->AddComponent<BodyRelease>()->Body = body;  // enabled at once: the default delay of 1.5 s
  w.StepSeconds(1);
  // Two seconds stepped at scale 0 add nothing to the delay; a wait counted in unscaled time would
  // reach 3 s here and release the body too early.
  Engine::Time::SetTimeScale(0);
  w.StepSeconds(2);
  Engine::Time::SetTimeScale(1);
  // Game time comes to 1 + 0 + 0.4 = 1.4 s, just short of the release.
  w.StepSeconds(0.4);
  EXPECT_TRUE(body->IsKinematic) << "1.5 s of game time have not passed";
  EXPECT_EQ(ball->GetNode().Position().y, 2);
  // Game time reaches 2.0 s, which leaves about half a second of falling after the release at 1.5
  // s.
  w.StepSeconds(0.6);
  EXPECT_FALSE(body->IsKinematic);
  EXPECT_LT(ball->GetNode().Position().y, 1.8f) << "it fell";
}

TEST(BodyRelease, WithoutABodyItIsLogged) {
  Testing::TestWorld w;
  Engine::SceneObject::Create("Shelf")->AddComponent<BodyRelease>();
  // Longer than the default delay, so the error is caught whether it is logged at the start or at
  // the release.
  w.StepSeconds(2);
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "'Shelf' has no Body")) << w.LogText();
}

}  // namespace
