// The interactive objects in a headless world with real physics steps: tags counted exactly, the
// phases that start an interaction, the delay in game time, and what each kind does at its end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/InteractiveObject.h"
#include "platform/loop/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;

// The sensor's box sits at the origin and reaches 0.5 m each way, so a ball of radius 0.1 at x = 5
// is well clear of it and a ball at the origin is fully in.
const Vector3 INSIDE{0, 0, 0};
const Vector3 OUTSIDE{5, 0, 0};

// Counts the stays the physics world reports to its object, to compare with the interactions.
class StayCounter final : public Engine::Component, public Engine::ITriggerHandler {
 public:
  int Stays = 0;
  void OnTriggerStay(const Engine::Collision& /*other*/) override { ++Stays; }
};

// A trigger volume of 1 m at the origin holding the interactive object, and a small kinematic ball
// that the test moves in and out by its node.
class Interactive : public ::testing::Test {
 protected:
  // The component is added before its fields are filled in, so it must read its tags, phases and
  // delay when an interaction starts, not when it is created. The object stays reachable through
  // `sensor`, which lets a test hang further components on the same volume.
  template <class T>
  T* MakeSensor(std::vector<std::string> tags, bool enter, bool stay, bool exit, float delay) {
    sensor = SceneObject::Create("Sensor");
    auto* volume = sensor->AddComponent<Engine::BoxCollider>();
    volume->IsTrigger = true;
    auto* object = sensor->AddComponent<T>();
    object->InteractTags = std::move(tags);
    object->Enter = enter;
    object->Stay = stay;
    object->Exit = exit;
    object->InteractDelay = delay;
    return object;
  }
  // The object is named "Ball" whatever its tag, so a case that differs only in `tag` shows that
  // the tag decides. Being kinematic, the ball stays where its node is put instead of falling, and
  // by default it starts outside so that moving it in counts as an entry.
  SceneObject* MakeBall(const std::string& tag = "Ball", Vector3 at = OUTSIDE) {
    SceneObject* made = SceneObject::Create("Ball");
    made->SetTag(tag);
    made->GetNode().SetPosition(at);
    made->AddComponent<Engine::SphereCollider>()->Radius = 0.1f;
    made->AddComponent<Engine::RigidBody>()->IsKinematic = true;
    return made;
  }
  // Counts from the start of the test, as nothing here clears the trace: a later expectation is
  // the running total, not the number since the last check.
  int Haptics(const std::string& kind = "Success") {
    int n = 0;
    for (const auto& e : w.TraceEvents("haptic"))
      n += e.value("kind", "") == kind ? 1 : 0;
    return n;
  }
  // Moves the ball to `at` and plays `seconds`.
  void MoveFor(SceneObject& ball, Vector3 at, double seconds) {
    ball.GetNode().SetPosition(at);
    w.StepSeconds(seconds);
  }

  Testing::TestWorld w;
  // Null until MakeSensor runs, so a test must call that first.
  SceneObject* sensor = nullptr;
};

// Names a parameterized case by its `Name` member.
struct ByName {
  // The test framework accepts only letters, digits and underscores in a case name and wants each
  // one unique, which is why a tag such as "Ball " needs a separate `Name`.
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& param) const {
    return param.param.Name;
  }
};

struct TagCase {
  const char* Name;
  const char* Tag;
  int Haptics;
};

class InteractiveTag : public Interactive, public ::testing::WithParamInterface<TagCase> {};

TEST_P(InteractiveTag, OnlyAListedTagExactlyAsWrittenStartsAnInteraction) {
  // Two tags are listed so that the "Toy" case proves the whole list is searched, not just its
  // first entry.
  MakeSensor<FinishObject>({"Ball", "Toy"}, true, false, true, 0);
  SceneObject* ball = MakeBall(GetParam().Tag);
  w.Step();
  MoveFor(*ball, INSIDE, 0.2);
  MoveFor(*ball, OUTSIDE, 0.2);
  EXPECT_EQ(Haptics(), GetParam().Haptics) << "an entry and an exit";
}

// A match gives 2, one for the entry and one for the exit; a mismatch gives 0. The near misses
// differ from "Ball" by one capital or one space.
INSTANTIATE_TEST_SUITE_P(Tags, InteractiveTag,
                         ::testing::Values(TagCase{"Listed", "Toy", 2}, TagCase{"Unlisted", "Player", 0},
                                           TagCase{"OtherCase", "ball", 0},
                                           TagCase{"TrailingSpace", "Ball ", 0},
                                           TagCase{"Untagged", "Untagged", 0}),
                         ByName());

TEST_F(Interactive, AFinishWithEnterAndExitPlaysSuccessTwiceForOnePass) {
  MakeSensor<FinishObject>({"Ball"}, true, false, true, 0);
  SceneObject* ball = MakeBall();
  w.Step();
  MoveFor(*ball, INSIDE, 0.5);
  EXPECT_EQ(Haptics(), 1) << "the entry";
  MoveFor(*ball, OUTSIDE, 0.5);
  EXPECT_EQ(Haptics(), 2) << "and the exit";
  // This counts haptics of every kind, so together with the total of 2 above it rules out an extra
  // one of another kind.
  EXPECT_EQ(static_cast<int>(w.TraceEvents("haptic").size()), 2) << "both Success";
}

TEST_F(Interactive, ASolidContactCountsAsATriggerDoes) {
  SceneObject* floor = SceneObject::Create("Floor");
  // The box is 1 m high and centred at -0.5, so its top lies at y = 0 and the ball has 0.9 m to
  // fall. Stay is not switched on, so resting on the floor should add nothing to the one landing.
  floor->GetNode().SetPosition({0, -0.5f, 0});
  floor->AddComponent<Engine::BoxCollider>()->Size = {4, 1, 4};
  auto* finish = floor->AddComponent<FinishObject>();
  finish->InteractTags = {"Ball"};
  finish->Enter = true;
  SceneObject* ball = MakeBall("Ball", {0, 1, 0});
  ball->GetComponent<Engine::RigidBody>()->IsKinematic = false;
  w.StepSeconds(2);
  EXPECT_EQ(Haptics(), 1) << "the ball landed and rests";
}

// CheckObject with a delay of 0.5 s: the report carries the object only when no exit came after its
// latest entry.
struct CheckCase {
  const char* Name;
  double Inside;  // seconds the ball spends in the volume before it leaves (0: it stays)
  bool Reported;  // the object, not none
};

class InteractiveCheck : public Interactive, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(InteractiveCheck, ReportsTheObjectOrNoneWhenItLeftWithinTheDelay) {
  auto* check = MakeSensor<CheckObject>({"Ball"}, true, false, false, 0.5f);
  std::vector<SceneObject*> reports;
  check->CheckObjectEvent.Add([&](SceneObject* obj) { reports.push_back(obj); });
  SceneObject* ball = MakeBall();
  w.Step();
  const CheckCase& c = GetParam();
  // Each case plays one second in all, such as 0.2 in and 0.8 out, so the 0.5 s delay has always
  // ended before the reports are checked. At 0.7 the report comes first and the exit after it.
  MoveFor(*ball, INSIDE, c.Inside > 0 ? c.Inside : 1);
  if (c.Inside > 0) MoveFor(*ball, OUTSIDE, 1 - c.Inside);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], c.Reported ? ball : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Passes, InteractiveCheck,
                         ::testing::Values(CheckCase{"StaysPastTheDelay", 0, true},
                                           CheckCase{"LeavesWithinTheDelay", 0.2, false},
                                           CheckCase{"LeavesAfterTheDelay", 0.7, true}),
                         ByName());

TEST_F(Interactive, ANewEntryAfterAnExitReportsTheObjectAgain) {
  auto* check = MakeSensor<CheckObject>({"Ball"}, true, false, false, 0.5f);
  std::vector<SceneObject*> reports;
  check->CheckObjectEvent.Add([&](SceneObject* obj) { reports.push_back(obj); });
  SceneObject* ball = MakeBall();
  w.Step();
  MoveFor(*ball, INSIDE, 0.1);
  MoveFor(*ball, OUTSIDE, 0.1);
  MoveFor(*ball, INSIDE, 1);  // back in before the first delay ended
  // The entries come at 0 and 0.2 s and the exit at 0.1 s. When the first delay ends at 0.5 s the
  // ball is back inside, so that report carries it too, as does the second at 0.7 s.
  EXPECT_EQ(reports, (std::vector<SceneObject*>{ball, ball}));
}

TEST_F(Interactive, StayStartsAnInteractionInEveryPhysicsStep) {
  auto* invoker = MakeSensor<EventInvokerObject>({"Ball"}, false, true, false, 0.1f);
  auto* counter = sensor->AddComponent<StayCounter>();
  int raised = 0;
  invoker->Event.Add([&] { ++raised; });
  SceneObject* ball = MakeBall();
  w.Step();
  MoveFor(*ball, INSIDE, 1);
  // The half second outside lets the last 0.1 s delays run out; without it, interactions still
  // waiting would leave `raised` short of the stays.
  MoveFor(*ball, OUTSIDE, 0.5);
  EXPECT_GE(counter->Stays, 45) << "50 steps a second, the first one an entry";
  EXPECT_EQ(raised, counter->Stays) << "one interaction per stay, none merged";
}

TEST_F(Interactive, TheDelayCountsInGameTime) {
  MakeSensor<FinishObject>({"Ball"}, true, false, false, 1);
  SceneObject* ball = MakeBall();
  w.Step();
  MoveFor(*ball, INSIDE, 0.5);
  Engine::Time::SetTimeScale(0);
  w.StepSeconds(3);
  EXPECT_EQ(Haptics(), 0) << "held while the game's time stands still";
  Engine::Time::SetTimeScale(1);
  // Game time is now 0.5 + 0.4 = 0.9 s, just short of the delay; the next 0.2 s takes it to 1.1 s.
  w.StepSeconds(0.4);
  EXPECT_EQ(Haptics(), 0);
  w.StepSeconds(0.2);
  EXPECT_EQ(Haptics(), 1) << "a second of game time after the entry";
}

TEST_F(Interactive, StartInteractSkipsTheTagAndPhaseChecks) {
  auto* check = MakeSensor<CheckObject>({}, false, false, false, 0);
  std::vector<SceneObject*> reports;
  check->CheckObjectEvent.Add([&](SceneObject* obj) { reports.push_back(obj); });
  // This ball never enters the volume, yet it is reported as itself and not as none: what matters
  // is that no exit followed, not that an entry was seen.
  SceneObject* stranger = MakeBall("Player");
  check->StartInteract(stranger);
  EXPECT_TRUE(reports.empty()) << "the interaction acts after its wait, in a later step";
  w.Step();
  EXPECT_EQ(reports, std::vector<SceneObject*>{stranger});
}

TEST_F(Interactive, TheAnimatorObjectSetsItsTriggerAfterTheDelay) {
  SceneObject* bell = SceneObject::Create("Bell");
  auto* animator = bell->AddComponent<Engine::StateAnimator>();
  animator->States = {{.Name = "Idle"}, {.Name = "Swing"}};
  animator->Transitions = {{.To = "Swing", .Trigger = "Ring"}};
  animator->Play("Idle");  // the states came after its enabling
  auto* ringer = MakeSensor<AnimatorControllerObject>({"Ball"}, true, false, false, 0.3f);
  ringer->TargetAnimator = animator;
  ringer->TriggerName = "Ring";
  SceneObject* ball = MakeBall();
  w.Step();
  // At 0.2 s the 0.3 s delay is still running; the next 0.2 s carries it past the end.
  MoveFor(*ball, INSIDE, 0.2);
  EXPECT_TRUE(animator->IsInState("Idle"));
  w.StepSeconds(0.2);
  EXPECT_TRUE(animator->IsInState("Swing"));
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(Interactive, AnAnimatorObjectWithoutAnAnimatorIsLogged) {
  auto* ringer = MakeSensor<AnimatorControllerObject>({"Ball"}, true, false, false, 0);
  ringer->TriggerName = "Ring";
  // Started directly, so no ball has to be moved in. The trigger name is set, which leaves the
  // animator as the one thing lacking.
  ringer->StartInteract(MakeBall());
  w.Step();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "'Sensor' has no TargetAnimator")) << w.LogText();
}

}  // namespace
