// Animation clips, clip animations and state animators: track values, timing, speed, zero-step
// updates, triggers and transitions, and game or unscaled time.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/loop/Time.h"
#include "platform/scene/Resources.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/ClipAnimation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/StateAnimator.h"
#include "tests/platform/anim/AnimTestSupport.h"

#include "platform/ui/FadeGroup.h"

namespace {

using namespace Engine;

// A clip file of one track.
std::string ClipFile(float length, bool loop, const std::string& path, const std::string& property,
                     const std::string& curves, const std::string& interpolation = "Linear") {
  // The curves go in as raw JSON, one list of keys per channel, while path, property and
  // interpolation are placed between quotes without escaping. A key is [time, value], or four
  // numbers when it also gives tangents.
  return R"({"type": "AnimationClip", "fields": {"Length": )" + std::to_string(length) + R"(, "Loop": )" +
         (loop ? "true" : "false") + R"(, "Tracks": [{"Path": ")" + path + R"(", "Property": ")" + property +
         R"(", "Interpolation": ")" + interpolation + R"(", "Curves": )" + curves + "}]}}";
}

// Base fixture for the animation tests. It writes four clips that turn time into easily checked
// positions or angles, and builds a panel whose animator refers to them. Tests then advance the
// animator by hand, or step the world, and read the result through X.
class AnimatorTest : public AnimTests::WorldTest {
 protected:
  AnimatorTest() {
    // x of the anchored position: Show 0 -> 100 in 1 s, Hide 100 -> 0 in 0.5 s, Shown holds 100 for 1 s.
    WriteResource("Clips/Show", ClipFile(1, false, "", "AnchoredPosition", "[[[0, 0], [1, 100]]]"));
    // Hide covers its 100 units in half a second, so its normalized time runs twice as fast as
    // that of Show.
    WriteResource("Clips/Hide", ClipFile(0.5f, false, "", "AnchoredPosition", "[[[0, 100], [0.5, 0]]]"));
    WriteResource("Clips/Shown", ClipFile(1, false, "", "AnchoredPosition", "[[[0, 100], [1, 100]]]"));
    // Empty lists leave x and y without a curve. The z angle turns 90 degrees per second and
    // starts over after 2 seconds.
    WriteResource("Clips/Spin", ClipFile(2, true, "", "Rotation", "[[], [], [[0, 0], [2, 180]]]"));
  }

  // Takes the name used with WriteResource, without folder prefix or extension, so the file has to
  // be written before the call.
  const AnimationClip* Clip(const std::string& name) {
    return world->World().GetResources().Load<AnimationClip>(name);
  }

  // A panel with a screen rectangle and a state animator of four states:
  //   Idle -(trigger open)-> Show -(end)-> Shown;  any -(trigger close)-> Hide -(end)-> Idle
  StateAnimator* MakePanel(bool unscaled = false) {
    // The order of the states matters: tests reach Show as States[1], and Idle, being first, is
    // the default state. The transition to Hide has no "From", which makes it apply in any state.
    const auto roots = LoadObjects(R"({"objects": [{"name": "Panel", "components": [
        {"type": "ScreenRect"},
        {"type": "StateAnimator", "fields": {
          "UnscaledTime": )" + std::string(unscaled ? "true" : "false") +
                                   R"(,
          "States": [{"Name": "Idle"}, {"Name": "Show", "Clip": {"asset": "Clips/Show"}},
                     {"Name": "Shown", "Clip": {"asset": "Clips/Shown"}},
                     {"Name": "Hide", "Clip": {"asset": "Clips/Hide"}}],
          "Transitions": [{"From": "Idle", "To": "Show", "Trigger": "open"},
                          {"From": "Show", "To": "Shown", "HasExitTime": true, "ExitTime": 1},
                          {"To": "Hide", "Trigger": "close"},
                          {"From": "Hide", "To": "Idle", "HasExitTime": true}]}}]}]})");
    // An ASSERT macro cannot be used in a function that returns a value, so a failed load is
    // reported here and handed to the caller as null.
    EXPECT_EQ(roots.size(), 1u) << world->LogText();
    return roots.empty() ? nullptr : roots[0]->GetComponent<StateAnimator>();
  }
  static float X(const Component& c) { return c.GetComponent<ScreenRect>()->AnchoredPosition.x; }
};

// ---------------------------------------------------------------------------------------- tracks

struct TrackCase {
  // Becomes part of the test name through CaseName, so it has to be unique within its suite and
  // made of letters and digits.
  const char* Name;
  std::string Path, Property, Curves, Interpolation;
  float Time;
  // Gets the root even when the track moves the grandchild, and reduces whatever the track wrote
  // to one float for the comparison.
  std::function<float(SceneObject& root)> Read;
  float Expected;
};

class TrackValueTest : public AnimatorTest, public ::testing::WithParamInterface<TrackCase> {};

// Builds the tree Root, Middle, Child and applies a one-track clip to it directly, without an
// animator. This isolates path lookup, property writing and interpolation from playback.
TEST_P(TrackValueTest, WritesTheValueAtTheSampledTime) {
  const TrackCase& c = GetParam();
  WriteResource("Clips/Probe", ClipFile(1, false, c.Path, c.Property, c.Curves, c.Interpolation));
  SceneObject* root = Make("Root");
  SceneObject* child = Make("Child", Make("Middle", root));
  // Both possible targets get both components, so a case can aim at either one. The red, green and
  // blue values differ, so a write to the wrong channel shows up.
  for (SceneObject* o : {root, child}) {
    o->AddComponent<ScreenRect>();
    o->AddComponent<Image>()->Color = Color(0.2f, 0.4f, 0.6f, 1);
  }
  ClipBinding binding;
  // Track paths start at the object given here: an empty path is the root itself, "Middle/Child"
  // the grandchild.
  binding.Bind(Clip("Clips/Probe"), *root);
  binding.Apply(c.Time);
  EXPECT_NEAR(c.Read(*root), c.Expected, 1e-4f) << world->LogText();
  // A path that matches nothing logs a warning, so a quiet log shows that the track found its
  // target.
  EXPECT_EQ(world->CountLogs(LogKind::Error) + world->CountLogs(LogKind::Warning), 0) << world->LogText();
}

// Relies on the tree built by WritesTheValueAtTheSampledTime; the lookups are not checked for
// null.
SceneObject& ChildOf(SceneObject& root) {
  return root.GetNode().FindChild("Middle")->FindChild("Child")->GetSceneObject();
}

float ChildRotationZ(SceneObject& root) {
  return ChildOf(root).GetNode().LocalEulerAngles().z;
}

INSTANTIATE_TEST_SUITE_P(
    Properties, TrackValueTest,
    ::testing::Values(
        TrackCase{"PositionLinear", "", "Position", "[[[0, 0], [1, 10]]]", "Linear", 0.25f,
                  [](SceneObject& r) { return r.GetNode().LocalPosition().x; }, 2.5f},
        // Zero tangents make a smooth step: a quarter of the way in time is 5/32 of the way in value.
        TrackCase{"PositionCurve", "", "Position", "[[[0, 0, 0, 0], [1, 10, 0, 0]]]", "Curve", 0.25f,
                  [](SceneObject& r) { return r.GetNode().LocalPosition().x; }, 1.5625f},
        TrackCase{"RotationOfAGrandchild", "Middle/Child", "Rotation", "[[], [], [[0, 0], [1, 90]]]",
                  "Linear", 0.5f, ChildRotationZ, 45},
        TrackCase{"ScaleLeavesChannelsWithoutCurves", "", "Scale", "[[], [[0, 1], [1, 3]]]", "Linear", 0.5f,
                  [](SceneObject& r) { return r.GetNode().LocalScale().x * 10 + r.GetNode().LocalScale().y; },
                  12},
        TrackCase{"AnchoredPositionHoldsTheLastKey", "", "AnchoredPosition", "[[], [[0, 0], [1, 40]]]",
                  "Linear", 1.5f,
                  [](SceneObject& r) { return r.GetComponent<ScreenRect>()->AnchoredPosition.y; }, 40},
        TrackCase{"ColorChannel", "", "Color", "[[], [[0, 0], [1, 1]]]", "Linear", 0.5f,
                  [](SceneObject& r) {
                    return r.GetComponent<Image>()->Color.g + r.GetComponent<Image>()->Color.r;
                  },
                  0.7f},
        TrackCase{"Alpha", "", "Alpha", "[[[0, 1], [1, 0]]]", "Linear", 0.75f,
                  [](SceneObject& r) { return r.GetComponent<Image>()->Color.a; }, 0.25f},
        TrackCase{"FillAmount", "Middle/Child", "FillAmount", "[[[0, 0], [1, 1]]]", "Linear", 0.3f,
                  [](SceneObject& r) { return ChildOf(r).GetComponent<Image>()->FillAmount; }, 0.3f},
        TrackCase{"ActiveOnFromHalf", "Middle/Child", "Active", "[[[0, 1], [0.5, 0]]]", "Linear", 0.2f,
                  [](SceneObject& r) { return ChildOf(r).ActiveSelf() ? 1.0f : 0.0f; }, 1},
        TrackCase{"ActiveOffBelowHalf", "Middle/Child", "Active", "[[[0, 1], [0.5, 0]]]", "Linear", 0.3f,
                  [](SceneObject& r) { return ChildOf(r).ActiveSelf() ? 1.0f : 0.0f; }, 0}),
    AnimTests::CaseName());

TEST_F(AnimatorTest, AFadeAlphaTrackSetsTheFadeGroup) {
  // The group sits on Middle, so this also covers a path of a single step.
  WriteResource("Clips/Fade", ClipFile(1, false, "Middle", "FadeAlpha", "[[[0, 0], [1, 1]]]"));
  SceneObject* root = Make("Root");
  auto* group = Make("Middle", root)->AddComponent<FadeGroup>();
  ClipBinding binding;
  binding.Bind(Clip("Clips/Fade"), *root);
  binding.Apply(0.4f);
  EXPECT_NEAR(group->Alpha, 0.4f, 1e-5f);
}

TEST_F(AnimatorTest, ClipLengthComesFromTheLastKeyAndLoopsWrap) {
  // A length of 0 in the file leaves the length to the keys. The curves end at 0.8 and 1.6, and
  // the later one counts.
  WriteResource("Clips/Keys", ClipFile(0, true, "", "Position", "[[[0, 0], [0.8, 8]], [[0, 0], [1.6, 16]]]"));
  const AnimationClip* clip = Clip("Clips/Keys");
  ASSERT_NE(clip, nullptr) << world->LogText();
  EXPECT_FLOAT_EQ(clip->Length, 1.6f);
  // Wrapping takes off one length, 2.0 - 1.6 = 0.4. The negative time below gains one, -0.4 + 1.6
  // = 1.2, so the result stays within the clip.
  EXPECT_NEAR(clip->SampleTime(2.0f), 0.4f, 1e-5f);
  EXPECT_NEAR(clip->SampleTime(-0.4f), 1.2f, 1e-5f);
  EXPECT_FLOAT_EQ(Clip("Clips/Show")->SampleTime(3), 1) << "a clip that does not loop holds its end";
}

struct BrokenClipCase {
  const char* Name;
  std::string Text;
  std::string Expected;  // in the log line besides the clip's name
};

class BrokenClipTest : public AnimatorTest, public ::testing::WithParamInterface<BrokenClipCase> {};

// The count must be exactly one: a broken file may neither pass silently nor repeat its error. The
// line has to name both the clip and the cause.
TEST_P(BrokenClipTest, IsOneLogLineNamingTheClip) {
  WriteResource("Clips/Broken", GetParam().Text);
  // The result is not needed, since loading alone has to produce the log line.
  Clip("Clips/Broken");
  ASSERT_EQ(world->CountLogs(LogKind::Error), 1) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Error, "Clips/Broken")) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Error, GetParam().Expected)) << world->LogText();
}

// The last two cases break the match between property and curve count from both sides: Alpha takes
// a single curve and gets two, and Scale gets an empty list.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenClipTest,
    ::testing::Values(
        BrokenClipCase{"NotJson", "{\"type\": \"AnimationClip\", ", "JSON"},
        BrokenClipCase{"UnknownProperty", ClipFile(1, false, "", "Wobble", "[[[0, 0]]]"), "Wobble"},
        BrokenClipCase{"TooManyCurves", ClipFile(1, false, "", "Alpha", "[[[0, 0]], [[0, 0]]]"), "curves"},
        BrokenClipCase{"NoCurves", ClipFile(1, false, "", "Scale", "[]"), "curves"}),
    AnimTests::CaseName());

TEST_F(AnimatorTest, AMissingClipOrChildIsLoggedOnceByName) {
  // A missing clip does not stop the panel from loading; the error appears during the load, before
  // anything plays.
  const auto roots = LoadObjects(R"({"objects": [{"name": "Panel", "components": [{"type": "StateAnimator",
      "fields": {"States": [{"Name": "Show", "Clip": {"asset": "Clips/Nowhere"}}]}}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(world->CountLogs(LogKind::Error), 1) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Error, "Clips/Nowhere")) << world->LogText();

  // Clears the error of the first half, so the checks below see only what the binding logs.
  world->ClearCaptures();
  WriteResource("Clips/Lost", ClipFile(1, false, "Gone/Away", "Position", "[[[0, 0], [1, 1]]]"));
  ClipBinding binding;
  binding.Bind(Clip("Clips/Lost"), *roots[0]);
  binding.Apply(0.5f);
  // One warning for Bind and Apply together. The clip itself is valid; only its path leads nowhere
  // under the panel.
  EXPECT_EQ(world->CountLogs(LogKind::Warning), 1) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Warning, "Gone/Away")) << world->LogText();
}

// --------------------------------------------------------------------------------- state timing

struct TimingCase {
  const char* Name;
  // FromNormalized is the starting point passed to Play, as a fraction of the clip: 0.5 starts
  // Show at half a second.
  float StateSpeed, AnimatorSpeed, FromNormalized;
  std::vector<float> Steps;
  // Normalized may go above 1, because the state's clock runs on after the clip's end, while X
  // stops at the last key.
  float Normalized, X;
};

class StateTimingTest : public AnimatorTest, public ::testing::WithParamInterface<TimingCase> {};

// Plays Show from a chosen point and feeds it the steps by hand. Show is 1 second long and moves
// 100 units, so the expected x is 100 times the normalized time, up to the end of the clip.
TEST_P(StateTimingTest, AdvancesByStepTimesSpeeds) {
  const TimingCase& c = GetParam();
  StateAnimator* animator = MakePanel();
  ASSERT_NE(animator, nullptr);
  // With the transitions in place, Show would move on to Shown at normalized time 1, and the case
  // that runs past the end would finish in another state.
  animator->Transitions.clear();  // only the clock matters here
  animator->States[1].Speed = c.StateSpeed;
  animator->Speed = c.AnimatorSpeed;
  animator->Play("Show", 0, c.FromNormalized);
  for (float step : c.Steps)
    animator->Advance(step);
  EXPECT_EQ(animator->CurrentStateName(), "Show");
  EXPECT_NEAR(animator->CurrentStateNormalizedTime(), c.Normalized, 1e-4f);
  EXPECT_NEAR(X(*animator), c.X, 1e-3f);
}

// The two speeds multiply. In BothSpeeds the start is 0.25 and the step adds 0.25 * 0.5 * 4 = 0.5,
// which gives 0.75 and x = 75. A step of 0 still writes the pose, as the first three cases show.
INSTANTIATE_TEST_SUITE_P(Cases, StateTimingTest,
                         ::testing::Values(TimingCase{"ZeroStepAppliesTheStart", 1, 1, 0, {0}, 0, 0},
                                           TimingCase{
                                               "ZeroStepAppliesTheRequestedTime", 1, 1, 0.5f, {0}, 0.5f, 50},
                                           TimingCase{"FromTheEnd", 1, 1, 1, {0}, 1, 100},
                                           TimingCase{"StepsAddUp", 1, 1, 0, {0.25f, 0.25f, 0}, 0.5f, 50},
                                           TimingCase{"AnimatorSpeed", 1, 2, 0, {0.25f}, 0.5f, 50},
                                           TimingCase{"StateSpeed", 0.5f, 1, 0, {0.5f}, 0.25f, 25},
                                           TimingCase{"BothSpeeds", 0.5f, 4, 0.25f, {0.25f}, 0.75f, 75},
                                           TimingCase{"ZeroSpeedHolds", 1, 0, 0.4f, {1, 1}, 0.4f, 40},
                                           TimingCase{"PastTheEndHoldsTheLastFrame", 1, 1, 0, {2}, 2, 100}),
                         AnimTests::CaseName());

TEST_F(AnimatorTest, ARequestWaitsForTheNextUpdate) {
  StateAnimator* animator = MakePanel();
  // A zero step is enough to enter the default state, and it consumes no time.
  animator->Advance(0);
  ASSERT_EQ(animator->CurrentStateName(), "Idle") << "the first state is the default";
  animator->Play("Show", 0, 0.5f);
  // Play only files a request: until the next Advance both the state name and the pose stay as
  // they were.
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(X(*animator), 0);
  animator->Advance(0);
  EXPECT_EQ(animator->CurrentStateName(), "Show");
  EXPECT_FLOAT_EQ(X(*animator), 50);
}

TEST_F(AnimatorTest, StateLengthCountsTheStateSpeedButNotTheAnimatorSpeed) {
  StateAnimator* animator = MakePanel();
  animator->Transitions.clear();
  animator->States[1].Speed = 2;
  animator->Speed = 3;
  animator->Play("Show");
  animator->Advance(0);
  // The clip lasts 1 second and the state runs at speed 2, so the length is 0.5. The animator's
  // speed of 3 is left out.
  EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 0.5f);
  // What a show of a given duration does: speed = length / duration, then the state ends on time.
  const float duration = 0.8f;
  // 0.5 / 0.8 gives an animator speed of 0.625. Advancing 0.8 s then covers 0.8 * 0.625 * 2 = 1
  // second of clip, exactly its end.
  animator->Speed = animator->CurrentStateLength() / duration;
  animator->Advance(duration);
  EXPECT_NEAR(animator->CurrentStateNormalizedTime(), 1, 1e-5f);
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndIgnored) {
  StateAnimator* animator = MakePanel();
  animator->Play("Show");
  animator->Play("Missing");
  // The state exists but the index does not, so this is the second warning. Neither bad request
  // replaces the earlier valid one.
  animator->Play("Show", 1);
  animator->Advance(0);
  EXPECT_EQ(animator->CurrentStateName(), "Show") << "the last valid request stands";
  EXPECT_EQ(world->CountLogs(LogKind::Warning), 2) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Warning, "'Missing'")) << world->LogText();
}

// ---------------------------------------------------------------------------------- transitions

struct TransitionCase {
  const char* Name;
  // "trigger NAME", "reset NAME" or a time step in seconds. A trigger's transition starts its state
  // at time 0; time past an exit time carries into the next state.
  std::vector<std::string> Actions;
  std::string State;
  // A state without a clip, such as Idle, is expected to report 1 however much time has passed.
  float Normalized;
};

class TransitionTest : public AnimatorTest, public ::testing::WithParamInterface<TransitionCase> {};

// Replays a short script of actions on the panel and checks where it ends up. Setting or resetting
// a trigger moves nothing by itself; transitions are taken in Advance, which is why scripts
// contain "0" steps.
TEST_P(TransitionTest, FollowsTriggersAndExitTimes) {
  StateAnimator* animator = MakePanel();
  // Enters Idle before the script starts, so that the first trigger meets a current state.
  animator->Advance(0);
  for (const std::string& action : GetParam().Actions) {
    if (action.starts_with("trigger ")) {
      // 8 is the length of "trigger " with its space, as 6 is that of "reset " below; the rest is
      // the trigger's name.
      animator->SetTrigger(action.substr(8));
    } else if (action.starts_with("reset ")) {
      animator->ResetTrigger(action.substr(6));
    } else {
      animator->Advance(std::stof(action));
    }
  }
  EXPECT_EQ(animator->CurrentStateName(), GetParam().State);
  EXPECT_NEAR(animator->CurrentStateNormalizedTime(), GetParam().Normalized, 1e-4f);
}

// In ALongStepCarriesIntoTheNextState 1 s of the 2.5 s finishes Show and 1.5 s goes to Shown,
// which has no exit and so reaches 1.5. In ATriggerWaitsForAStateThatTakesIt "open" is set during
// Hide, which has no use for it. The 0.5 s step ends Hide, passes through Idle and takes the
// waiting trigger to Show, all in one Advance. In ATriggerIsUsedOnce the last zero step would
// return to Hide if "close" were still set.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransitionTest,
    ::testing::Values(
        TransitionCase{"NoTriggerNoMove", {"5"}, "Idle", 1},
        TransitionCase{"TriggerTakesEffectOnAZeroStep", {"trigger open", "0"}, "Show", 0},
        TransitionCase{"ExitTimeMovesOn", {"trigger open", "0", "1"}, "Shown", 0},
        TransitionCase{"TimePastTheExitCarriesOver", {"trigger open", "0", "1.25"}, "Shown", 0.25f},
        TransitionCase{"ALongStepCarriesIntoTheNextState", {"trigger open", "0", "2.5"}, "Shown", 1.5f},
        TransitionCase{"FromAnyState", {"trigger open", "0.5", "trigger close", "0"}, "Hide", 0},
        TransitionCase{"ATriggerIsUsedOnce", {"trigger close", "0", "0.5", "0"}, "Idle", 1},
        TransitionCase{
            "ATriggerWaitsForAStateThatTakesIt", {"trigger close", "0", "trigger open", "0.5"}, "Show", 0},
        TransitionCase{"AResetTriggerIsGone", {"trigger open", "reset open", "0"}, "Idle", 1}),
    AnimTests::CaseName());

// ------------------------------------------------------------------------------ clip animations

class ClipAnimationTest : public AnimatorTest {
 protected:
  // Automatic play is off, so nothing moves until a test calls Play. Clips are listed by asset
  // path but played by their last part, "Show" for "Clips/Show".
  ClipAnimation* MakeClips() {
    const auto roots = LoadObjects(R"({"objects": [{"name": "Panel", "components": [
        {"type": "ScreenRect"},
        {"type": "ClipAnimation", "fields": {"PlayAutomatically": false,
          "Clips": [{"asset": "Clips/Show"}, {"asset": "Clips/Hide"}, {"asset": "Clips/Spin"}]}}]}]})");
    EXPECT_EQ(roots.size(), 1u) << world->LogText();
    return roots.empty() ? nullptr : roots[0]->GetComponent<ClipAnimation>();
  }
};

TEST_F(ClipAnimationTest, PlaysAClipForItsLengthOverTheSpeed) {
  ClipAnimation* clips = MakeClips();
  ClipState* state = clips->Play("Show");
  ASSERT_NE(state, nullptr);
  EXPECT_FLOAT_EQ(state->Length(), 1);
  // Speed becomes 1 / 0.5 = 2, so the 0.25 s step below covers half of the clip and x reaches 50.
  state->Speed = state->Length() / 0.5f;  // last half a second
  clips->Advance(0.25f);
  EXPECT_NEAR(X(*clips), 100 * 0.5f, 1e-3f);
  EXPECT_TRUE(clips->IsPlaying("Show"));
  clips->Advance(0.25f);
  EXPECT_NEAR(X(*clips), 100, 1e-3f);
  EXPECT_FALSE(clips->IsPlaying()) << "a clip that does not loop stops after its last frame";
}

TEST_F(ClipAnimationTest, NormalizedTimeOneJumpsToTheLastFrame) {
  ClipAnimation* clips = MakeClips();
  clips->Play("Show");
  // Leaves x at about 30, so the 0 expected at the end can only come from the last frame of Hide.
  clips->Advance(0.3f);
  ClipState* state = clips->Play("Hide");
  EXPECT_FLOAT_EQ(state->Time, 0) << "playing starts the clip from its beginning";
  state->SetNormalizedTime(1);
  EXPECT_FLOAT_EQ(state->NormalizedTime(), 1);
  // Setting the time does not write the pose. The zero step applies the last frame and, as the
  // clip has reached its end, stops it.
  clips->Advance(0);
  EXPECT_FLOAT_EQ(X(*clips), 0);
  EXPECT_FALSE(clips->IsPlaying());
}

TEST_F(ClipAnimationTest, ALoopingClipWrapsAndKeepsPlaying) {
  ClipAnimation* clips = MakeClips();
  ClipState* state = clips->Play("Spin");
  clips->Advance(2.5f);
  EXPECT_TRUE(clips->IsPlaying());
  // The state's time is not wrapped: 2.5 s of a 2 s clip reads 1.25. Only sampling wraps, to 0.5
  // s, where the angle is a quarter of 180, or 45 degrees.
  EXPECT_NEAR(state->NormalizedTime(), 1.25f, 1e-5f);
  EXPECT_NEAR(clips->GetNode().LocalEulerAngles().z, 45, 1e-3f);
}

TEST_F(ClipAnimationTest, AnUnknownClipIsNoneAndOneLogLine) {
  ClipAnimation* clips = MakeClips();
  EXPECT_EQ(clips->Play("Nothing"), nullptr);
  EXPECT_EQ(clips->State("Nothing"), nullptr);
  // Play and State both return null for an unknown name, yet the two calls together may log just
  // one warning.
  EXPECT_EQ(world->CountLogs(LogKind::Warning), 1) << world->LogText();
  EXPECT_TRUE(world->HasLogContaining(LogKind::Warning, "Nothing")) << world->LogText();
}

TEST_F(ClipAnimationTest, TheDefaultClipPlaysWhenEnabled) {
  // PlayAutomatically is left out here, so its default has to start the clip.
  const auto roots = LoadObjects(R"({"objects": [{"name": "Panel", "components": [{"type": "ScreenRect"},
      {"type": "ClipAnimation", "fields": {"DefaultClip": {"asset": "Clips/Show"}}}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  auto* clips = roots[0]->GetComponent<ClipAnimation>();
  EXPECT_TRUE(clips->IsPlaying("Show"));
  world->StepSeconds(0.5);
  // The position moves 100 units per second, so the tolerance of 2 allows for 0.02 s, a little
  // more than one frame at 60 per second.
  EXPECT_NEAR(X(*clips), 50, 2);
}

// -------------------------------------------------------------------------------- frame updates

struct ClockCase {
  const char* Name;
  bool Unscaled;
  float TimeScale;
  float ExpectedX;  // after half a second of frames
};

class AnimatorClockTest : public AnimatorTest, public ::testing::WithParamInterface<ClockCase> {};

// Runs a state animator and a clip animation side by side on the same clip, so that both are held
// to the same choice of clock.
TEST_P(AnimatorClockTest, RunsInGameOrUnscaledTime) {
  const ClockCase& c = GetParam();
  StateAnimator* animator = MakePanel(c.Unscaled);
  // Show must not be able to move on to another state while the frames run.
  animator->Transitions.clear();
  animator->Play("Show");
  const auto roots = LoadObjects(R"({"objects": [{"name": "Other", "components": [{"type": "ScreenRect"},
      {"type": "ClipAnimation", "fields": {"UnscaledTime": )" +
                                 std::string(c.Unscaled ? "true" : "false") +
                                 R"(, "DefaultClip": {"asset": "Clips/Show"}}}]}]})");
  auto* clips = roots[0]->GetComponent<ClipAnimation>();
  Time::SetTimeScale(c.TimeScale);
  // 30 frames are half a second of real stepping; the time scale decides how much of it reaches
  // components on game time.
  world->Step(30);
  EXPECT_NEAR(X(*animator), c.ExpectedX, 2);
  EXPECT_NEAR(X(*clips), c.ExpectedX, 2);
}

// GameTimeSlow gets 0.5 s * 0.5 = 0.25 s of clip, so x is 25. With the scale at 0, the game-time
// case stays at 0 while the unscaled one still reaches 50.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorClockTest,
                         ::testing::Values(ClockCase{"GameTime", false, 1, 50},
                                           ClockCase{"GameTimePaused", false, 0, 0},
                                           ClockCase{"GameTimeSlow", false, 0.5f, 25},
                                           ClockCase{"UnscaledWhilePaused", true, 0, 50}),
                         AnimTests::CaseName());

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsPose) {
  StateAnimator* animator = MakePanel();
  animator->Transitions.clear();
  animator->Play("Show");
  world->Step(15);
  animator->SetEnabled(false);
  const float held = X(*animator);
  world->Step(15);
  // Shows that the clip had really moved before it was disabled; otherwise an animator that never
  // ran would pass the next check.
  EXPECT_GT(held, 0);
  EXPECT_FLOAT_EQ(X(*animator), held);
}

}  // namespace
