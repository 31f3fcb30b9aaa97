// Interface elements: how a show's or hide's duration drives each kind of component, the delayed
// switch-off of the element and its canvas, the type groups and comparer, and jobs at a level close.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "core/AnimationSystem.h"
#include "core/KelBehaviour.h"
#include "platform/scene/Resources.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipAnimation.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/StateAnimator.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"
#include "ui/UIElement.h"
#include "ui/UIElementCanvas.h"

using namespace KelTemplateNamespace;

namespace {

// The component that an element drives. Plain stands for one that can be switched on and off but
// has no animation, here a bare ScreenRect.
enum class HandlerKind { Fade, Clip, State, Plain };
constexpr float CLIP_LENGTH = 1;  // seconds, of both the show and the hide clip or state

class Elements : public ::testing::Test {
 protected:
  Elements() : w(Boot(content)) {
    w.Step();
    canvasObject = Engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<Engine::Canvas>();
  }

  // The resources take ownership of the clip and the returned pointer only borrows it, so the
  // caller must not delete it.
  Engine::AnimationClip* Clip(const std::string& name) {
    auto clip = std::make_unique<Engine::AnimationClip>();
    clip->SetName(name);
    clip->Length = CLIP_LENGTH;
    return Engine::Resources::Current().Adopt(std::move(clip));
  }

  // An element of that kind under the canvas, with "Show" and "Hide" clips or states.
  std::unique_ptr<UIElement> MakeElement(HandlerKind kind, UIElementType type = UIElementType::MainMenu) {
    // The scene object belongs to the scene, while the returned element is a separate object owned
    // by the test. It points at the component and has no canvas holder until Initialize is called.
    Engine::SceneObject* object = Engine::SceneObject::Create("Element", &canvasObject->GetNode());
    object->AddComponent<Engine::ScreenRect>();
    Engine::Component* handler = nullptr;
    switch (kind) {
      case HandlerKind::Fade:
        handler = object->AddComponent<Engine::FadeGroup>();
        break;
      case HandlerKind::Clip: {
        auto* clips = object->AddComponent<Engine::ClipAnimation>();
        // With automatic playing off, a clip that runs was started by the element and not by the
        // component itself.
        clips->PlayAutomatically = false;
        clips->Clips = {Clip("Show"), Clip("Hide")};
        handler = clips;
        break;
      }
      case HandlerKind::State: {
        auto* animator = object->AddComponent<Engine::StateAnimator>();
        // The states are called Show and Hide but their clips ShowState and HideState, so an
        // element that looked animations up by clip name would find nothing here. Idle gives the
        // animator a state that is neither of the two.
        animator->States = {{"Idle", nullptr}, {"Show", Clip("ShowState")}, {"Hide", Clip("HideState")}};
        handler = animator;
        break;
      }
      case HandlerKind::Plain:
        handler = object->GetComponent<Engine::ScreenRect>();
        break;
    }
    auto element = std::make_unique<UIElement>();
    element->SetType(type);
    element->SetNavigationHandler(handler);
    element->ShowAnimation = "Show";
    element->HideAnimation = "Hide";
    return element;
  }

  // The game's template without a level flow, whose main menu would fade in beside the tests' jobs.
  static Testing::TestWorldOptions Boot(const Testing::ContentFixture& content) {
    // This runs while `w` is being initialised, so the empty level is on disk before the world
    // boots from that directory.
    content.Write("scenes/Level_1.json", R"({"objects": []})");
    return Testing::Booted({.ContentDirectory = content.Directory()});
  }

  // Reads the object's own switch and not whether it is active in the hierarchy, so a canvas that
  // is off does not make its elements look off.
  static bool On(const UIElement& e) { return e.NavigationHandler()->GetSceneObject().ActiveSelf(); }
  bool CanvasOn() const { return canvasObject->ActiveSelf(); }
  static float Alpha(const UIElement& e) {
    return e.NavigationHandler()->GetComponent<Engine::FadeGroup>()->Alpha;
  }
  // The playback speed the element gave its clip or animator.
  static float Speed(const UIElement& e, const std::string& name) {
    // A clip component has a speed for each clip, an animator a single one, so `name` matters only
    // for clips. Any other handler would end in an invalid cast; the Fade and Plain rows avoid
    // that with a Speed of 0, which skips the check.
    if (auto* clips = dynamic_cast<Engine::ClipAnimation*>(e.NavigationHandler()))
      return clips->State(name)->Speed;
    return static_cast<Engine::StateAnimator*>(e.NavigationHandler())->Speed;
  }

  // Has to stay declared before `w`: members are initialised in this order, and the world's
  // options are built from this directory. It also outlives the world, as destruction runs the
  // other way.
  Testing::ContentFixture content;
  Testing::TestWorld w;
  Engine::SceneObject* canvasObject = nullptr;
};

// ------------------------------------------------------------------------------- duration rules

struct DurationCase {
  const char* Name;
  HandlerKind Handler;
  float Duration;
  float OffAfter;  // seconds until a hide switches the object off; 0: at once
  float Speed;     // of the clip or animator after the show and the hide; 0: not checked
};

// Both tests below run for each row of the table, one hiding and one showing, so a row states the
// rule for both directions.
class DurationRules : public Elements, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(DurationRules, HideSwitchesOffAfterTheRuleDelay) {
  const DurationCase& c = GetParam();
  auto e = MakeElement(c.Handler);
  // Gives the hide a visible element to start from, without leaving a show animation running.
  e->Show(0);
  e->Hide(c.Duration);
  EXPECT_FALSE(e->IsVisible());
  if (c.Speed != 0) {
    EXPECT_FLOAT_EQ(Speed(*e, "Hide"), c.Speed);
  }
  if (c.OffAfter == 0) {
    EXPECT_FALSE(On(*e));
    return;
  }
  EXPECT_TRUE(On(*e));
  // Looks 0.05 s before and 0.05 s after the expected moment, which leaves room for whole frames.
  // For a delay of 0.5 s the object must be on at 0.45 s and off at 0.55 s.
  w.StepSeconds(c.OffAfter - 0.05);
  EXPECT_TRUE(On(*e));
  w.StepSeconds(0.1);
  EXPECT_FALSE(On(*e));
}

TEST_P(DurationRules, ShowSwitchesOnAtOnceAndSetsTheSpeed) {
  const DurationCase& c = GetParam();
  auto e = MakeElement(c.Handler);
  e->Show(c.Duration);
  EXPECT_TRUE(e->IsVisible());
  EXPECT_TRUE(On(*e));
  if (c.Speed != 0) {
    EXPECT_FLOAT_EQ(Speed(*e, "Show"), c.Speed);
  }
}

// A negative duration gives a fade its magnitude, -0.25 taking 0.25 s, but lets a clip or state
// run its natural 1 s at speed 1. A positive one is the time to fill, so the speed is 1 / 0.5 = 2.
// Zero acts at once, and a plain component ignores the number. The row names become part of the
// test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Elements, DurationRules,
    ::testing::Values(DurationCase{"FadeNegative", HandlerKind::Fade, -0.25f, 0.25f, 0},
                      DurationCase{"FadePositive", HandlerKind::Fade, 0.5f, 0.5f, 0},
                      DurationCase{"FadeZero", HandlerKind::Fade, 0, 0, 0},
                      DurationCase{"ClipNegativeNaturalLength", HandlerKind::Clip, -0.25f, CLIP_LENGTH, 1},
                      DurationCase{"ClipPositiveFitsTheDuration", HandlerKind::Clip, 0.5f, 0.5f, 2},
                      DurationCase{"ClipZero", HandlerKind::Clip, 0, 0, 0},
                      DurationCase{"StateNegativeNaturalLength", HandlerKind::State, -0.25f, CLIP_LENGTH, 1},
                      DurationCase{"StatePositiveFitsTheDuration", HandlerKind::State, 0.5f, 0.5f, 2},
                      DurationCase{"StateZero", HandlerKind::State, 0, 0, 0},
                      DurationCase{"PlainIgnoresTheDuration", HandlerKind::Plain, 0.5f, 0, 0}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(Elements, AFadeRunsFromNothingToFullAndAHideStopsCatchingTouchesAtOnce) {
  auto e = MakeElement(HandlerKind::Fade);
  auto* group = e->NavigationHandler()->GetComponent<Engine::FadeGroup>();
  group->Alpha = 0.7f;
  e->Show(0.5f);
  EXPECT_EQ(group->Alpha, 0.0f);  // whatever the opacity was
  w.StepSeconds(0.25);
  EXPECT_NEAR(group->Alpha, 0.5f, 0.05f);
  // Now 0.55 s into a fade of 0.5 s, so the opacity must have landed on exactly 1 and not merely
  // near it.
  w.StepSeconds(0.3);
  EXPECT_EQ(group->Alpha, 1.0f);
  EXPECT_TRUE(group->BlocksInput);

  e->Hide(-0.25f);
  EXPECT_EQ(group->Alpha, 1.0f);
  // Input is let through from the start of the hide, while the element is still fully opaque, so a
  // fading menu does not swallow touches.
  EXPECT_FALSE(group->BlocksInput);
  w.StepSeconds(0.125);
  // The tolerance is wider than for the show because this fade is half as long, so one frame moves
  // the opacity twice as far.
  EXPECT_NEAR(group->Alpha, 0.5f, 0.1f);
  w.StepSeconds(0.2);
  EXPECT_EQ(group->Alpha, 0.0f);
}

TEST_F(Elements, AZeroHideLeavesTheOpacityAndTheNextShowFadesFromNothing) {
  auto e = MakeElement(HandlerKind::Fade);
  e->Show(0);
  Engine::FadeGroup* group = e->NavigationHandler()->GetComponent<Engine::FadeGroup>();
  group->Alpha = 0.6f;
  e->Hide(0);
  // A zero hide switches the object off without touching the fade group. The next fading show
  // therefore has to reset the opacity itself, or it would begin at 0.6.
  EXPECT_EQ(group->Alpha, 0.6f);
  e->Show(0.5f);
  EXPECT_EQ(group->Alpha, 0.0f);
}

TEST_F(Elements, AZeroShowJumpsToTheEndAndAZeroHidePlaysNothing) {
  auto e = MakeElement(HandlerKind::Clip);
  auto* clips = static_cast<Engine::ClipAnimation*>(e->NavigationHandler());
  e->Show(0);
  EXPECT_FLOAT_EQ(clips->State("Show")->NormalizedTime(), 1.0f);
  e->Hide(0);
  // The object goes off at once, so there would be nothing to see of a hide clip and none is
  // started.
  EXPECT_FALSE(clips->IsPlaying("Hide"));

  auto s = MakeElement(HandlerKind::State);
  auto* animator = static_cast<Engine::StateAnimator*>(s->NavigationHandler());
  s->Show(0);
  EXPECT_TRUE(animator->IsInState("Show"));
  EXPECT_FLOAT_EQ(animator->CurrentStateNormalizedTime(), 1.0f);
}

// ------------------------------------------------------------------------------ show and hide

TEST_F(Elements, ShowingAVisibleElementDoesNotRestartItsAnimation) {
  auto e = MakeElement(HandlerKind::Clip);
  auto* clips = static_cast<Engine::ClipAnimation*>(e->NavigationHandler());
  e->Show(-0.25f);
  w.StepSeconds(0.5);
  e->Show(-0.25f);
  // Half of the 1 s clip has played, so the time is about 0.5. A restart by the second show would
  // have put it back to 0; the limit of 0.4 allows for frame rounding.
  EXPECT_GT(clips->State("Show")->NormalizedTime(), 0.4f);
}

TEST_F(Elements, AnEmptyShowAnimationOnlySwitchesOn) {
  auto e = MakeElement(HandlerKind::State);
  e->ShowAnimation.clear();
  auto* animator = static_cast<Engine::StateAnimator*>(e->NavigationHandler());
  // An arbitrary mark: a show that set up an animation would overwrite it, with 2 for this
  // duration.
  animator->Speed = 3;
  e->NavigationHandler()->GetSceneObject().SetActive(false);
  e->Show(0.5f);
  EXPECT_TRUE(On(*e));
  EXPECT_EQ(animator->Speed, 3.0f);
  EXPECT_FALSE(animator->IsInState("Show"));
}

TEST_F(Elements, AnElementWithoutADrivingComponentOnlyFlipsItsFlag) {
  // It has neither a handler nor a canvas holder, so show and hide must cope with both being
  // absent.
  UIElement e;  // as the fade overlay is when the data gives it none
  e.Show(-0.25f);
  EXPECT_TRUE(e.IsVisible());
  e.Hide(-0.25f);
  EXPECT_FALSE(e.IsVisible());
}

TEST_F(Elements, AShowDuringAHideFadeStartsOverAndCancelsTheSwitchOff) {
  auto e = MakeElement(HandlerKind::Fade);
  UIElementCanvas holder(canvasObject->GetComponent<Engine::Canvas>(), {e.get()});
  e->Initialize(&holder);
  e->Show(0);
  e->Hide(-0.25f);
  w.StepSeconds(0.1);
  e->Show(-0.25f);
  EXPECT_EQ(Alpha(*e), 0.0f);
  // The show's fade replaced the one of the hide. With both running they would write opposite
  // values to the same opacity.
  EXPECT_EQ(AnimationSystem<UIElement::FadeGroupAlphaJob>::Instance()->RunningCount(), 1);
  // The hide had 0.15 s left when the show began, so this goes past the moment its switch-off was
  // due as well as past the end of the 0.25 s show.
  w.StepSeconds(0.4);
  EXPECT_TRUE(On(*e));
  EXPECT_TRUE(CanvasOn());
  EXPECT_EQ(Alpha(*e), 1.0f);
}

TEST_F(Elements, InitializeHidesAtOnceWithItsCanvas) {
  auto e = MakeElement(HandlerKind::Clip);
  UIElementCanvas holder(canvasObject->GetComponent<Engine::Canvas>(), {e.get()});
  // The flag is false before Initialize too, so the hide done there must switch the object and the
  // canvas off even though the flag does not change.
  EXPECT_FALSE(e->IsVisible());
  e->Initialize(&holder);
  EXPECT_EQ(e->CanvasHolder(), &holder);
  EXPECT_FALSE(e->IsVisible());
  EXPECT_FALSE(On(*e));
  EXPECT_FALSE(CanvasOn());
  e->Show(-0.25f);
  EXPECT_TRUE(CanvasOn());
}

TEST_F(Elements, TheCanvasGoesOffWithItsLastVisibleElement) {
  auto a = MakeElement(HandlerKind::Fade);
  auto b = MakeElement(HandlerKind::Fade);
  UIElementCanvas holder(canvasObject->GetComponent<Engine::Canvas>(), {a.get(), b.get()});
  a->Initialize(&holder);
  b->Initialize(&holder);
  a->Show(0);
  b->Show(0);

  a->Hide(-0.25f);
  w.StepSeconds(0.5);
  EXPECT_FALSE(On(*a));
  EXPECT_TRUE(CanvasOn());  // b still shows

  b->Hide(-0.25f);
  w.StepSeconds(0.2);
  // 0.2 s into a hide of 0.25 s: no element counts as visible any more, but the canvas has to stay
  // on until the delayed switch-off, or the fade would be cut short.
  EXPECT_TRUE(CanvasOn());
  w.StepSeconds(0.1);
  EXPECT_FALSE(CanvasOn());
}

TEST_F(Elements, ShowingAnotherElementBeforeTheCanvasGoesOffKeepsItOn) {
  auto a = MakeElement(HandlerKind::Fade);
  auto b = MakeElement(HandlerKind::Fade);
  UIElementCanvas holder(canvasObject->GetComponent<Engine::Canvas>(), {a.get(), b.get()});
  a->Initialize(&holder);
  b->Initialize(&holder);
  a->Show(0);
  a->Hide(-0.25f);
  w.StepSeconds(0.1);
  // The canvas is still on for the hide of `a`, which has about 0.15 s to go. When that ends, the
  // check for visible elements must find `b` and leave the canvas alone.
  b->Show(-0.25f);
  w.StepSeconds(0.5);
  EXPECT_FALSE(On(*a));
  EXPECT_TRUE(On(*b));
  EXPECT_TRUE(CanvasOn());
}

TEST_F(Elements, ALevelCloseFinishesTheRunningJobs) {
  auto e = MakeElement(HandlerKind::Fade);
  e->Show(0);
  e->Hide(-0.25f);
  // No step follows, so the jobs are completed inside this call. The opacity and the switch-off
  // are separate jobs, and both must reach their end state rather than just be dropped.
  KelBehaviour::TriggerLevelClosed();
  EXPECT_EQ(Alpha(*e), 0.0f);
  EXPECT_FALSE(On(*e));
  EXPECT_EQ(AnimationSystem<UIElement::DelayedActivationJob>::Instance()->RunningCount(), 0);
}

// ------------------------------------------------------------------------------ groups, comparer

TEST(UIElementGroups, HoldTheirMembersInHidingOrder) {
  using T = UIElementType;
  // Arrays compare element by element, so a changed order fails here just as a missing member
  // does.
  EXPECT_EQ(UIElement::UI_HUD_ELEMENTS,
            (std::array{T::TotalCoinsText, T::Progressbar, T::CalloutText, T::FPSCounter, T::TopRestartButton,
                        T::TopSkipLevelButton, T::TopCurrentLevelText}));
  EXPECT_EQ(UIElement::UI_TUTORIALS, (std::array{T::SwipeTutorial, T::TapToDoStuffTutorial}));
  EXPECT_EQ(UIElement::UI_MENUS,
            (std::array{T::MainMenu, T::ShopMenu, T::GalleryMenu, T::LevelFailedMenu, T::LevelCompletedMenu,
                        T::BonusLevelRewardMenu, T::NextUnlockPanel, T::Dialog}));
}

TEST(UIElementComparer, HashesToTheNumberAndKeysATable) {
  // The comparer is passed twice because it serves the table both as hash and as equality.
  std::unordered_map<UIElementType, int, UIElement::Comparer, UIElement::Comparer> table;
  for (const UIElementTypeEntry& entry : UI_ELEMENT_TYPES) {
    EXPECT_EQ(UIElement::Comparer::GetHashCode(entry.Type), static_cast<size_t>(entry.Type)) << entry.Name;
    EXPECT_TRUE(UIElement::Comparer::Equals(entry.Type, entry.Type));
    table[entry.Type] = static_cast<int>(entry.Type);
  }
  EXPECT_FALSE(UIElement::Comparer::Equals(UIElementType::MainMenu, UIElementType::ShopMenu));
  // Two entries with the same type would share a key and make the table smaller than the list, so
  // equal sizes mean that the types are distinct.
  EXPECT_EQ(table.size(), std::size(UI_ELEMENT_TYPES));
  EXPECT_EQ(table.at(UIElementType::Dialog), 17);
}

}  // namespace
