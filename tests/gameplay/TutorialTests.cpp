// The one-time gameplay hint: shown at the level's start once per installation, hidden by the first
// press after its grace second, in real time.

#include <gtest/gtest.h>

#include <functional>

#include "core/KelTemplate.h"
#include "gameplay/GameManager.h"
#include "gameplay/Tutorial.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/storage/Settings.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"
#include "ui/UIElementType.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;

namespace {

// The booted first level, whose own hint is the interface's swipe hint named "GAMEPLAY".
class Hint : public ::testing::Test {
 protected:
  Hint() : w(Testing::Booted()) {
    // Flags set by Press() are turned into finger changes inside the frame's input phase and
    // cleared at once, so each is sent in one frame only.
    w.World().AddFrameHook(Engine::FramePhase::Input, [this] {
      if (_press) Engine::Input::Current().FingerDown(0, {10, 10});
      if (_release) Engine::Input::Current().FingerUp(0, {10, 10});
      _press = _release = false;
    });
    w.Step();
  }
  // Down and up go into separate frames. The finger is lifted at the end, so the next call is a
  // new press and not a continued hold.
  void Press() {
    _press = true;
    w.Step();
    _release = true;
    w.Step();
  }
  // A hint of the test's own, with the flags set before it is enabled.
  Tutorial& Make(const char* name, std::function<void(Tutorial&)> setUp) {
    Engine::SceneObject* holder = Engine::SceneObject::Create(name);
    // The holder is off while the fields are set, so the component is first enabled with its final
    // values. Flags read on enabling, such as StartOnAwake, would otherwise come too late.
    holder->SetActive(false);
    // The shown object is a child of the holder, so destroying the holder removes both.
    Engine::SceneObject* shown = Engine::SceneObject::Create(std::string(name) + " UI", &holder->GetNode());
    auto* hint = holder->AddComponent<Tutorial>();
    hint->UI = shown;
    // The object's name doubles as the save key, so two hints made with one name share their
    // memory.
    hint->NameForSave = name;
    setUp(*hint);
    holder->SetActive(true);
    return *hint;
  }
  static bool SwipeHintUp() { return KelTemplate::UI()->IsVisible(UIElementType::SwipeTutorial); }

  // Declared first, so these are set before the constructor's first frame reads them and outlive
  // the hook when the fixture is torn down.
  bool _press = false, _release = false;  // before the world, which holds the hook
  Testing::TestWorld w;
};

TEST_F(Hint, TheFirstLevelStartShowsTheGameplayHintAndRemembersItTheNextShowsNothing) {
  GameManager& level = *GameManager::Instance();
  ASSERT_FALSE(SwipeHintUp());
  level.StartLevel();
  w.Step();
  EXPECT_TRUE(SwipeHintUp()) << w.LogText();
  EXPECT_EQ(KelTemplate::UI()->SwipeTutorialLabel(), "DRAG SIDEWAYS TO TURN");
  // Read while the hint is still up, which proves that the memory is written on showing.
  EXPECT_EQ(Engine::Settings::Current().GetInt("TUTORIAL_GAMEPLAY"), 1) << "shown counts, not dismissed";
  w.StepSeconds(1.1);
  Press();
  EXPECT_FALSE(SwipeHintUp());
  // The level has to end before it can be started a second time; the second start then finds the
  // stored value and shows nothing.
  level.FailLevel(0);
  level.StartLevel();
  w.Step();
  EXPECT_FALSE(SwipeHintUp());
}

// Press() needs a frame of its own after the wait, so 0.95 leaves a little room for the press to
// land before the full second.
TEST_F(Hint, APressInTheGraceSecondLeavesItUpTheFirstPressAfterHidesIt) {
  struct Case {
    double PressAt;
    bool StillUp;
  } cases[] = {{0.5, true}, {0.95, true}, {1.2, false}};
  for (const Case& c : cases) {
    // All cases use one name, so without ShowAlways the second and third would find the hint
    // already shown and stay hidden.
    Tutorial& hint = Make("Grace", [](Tutorial& t) { t.ShowAlways = true; });
    hint.Show();
    w.StepSeconds(c.PressAt);
    Press();
    EXPECT_EQ(hint.UI->ActiveSelf(), c.StillUp) << "a press at " << c.PressAt << " s";
    Engine::Object::Destroy(&hint.GetSceneObject());
    w.Step();
  }
}

TEST_F(Hint, TheGraceSecondIsRealTimeSoItEndsWhileTheGameIsPaused) {
  Tutorial& hint = Make("Paused", [](Tutorial&) {});
  // Game time stands still from before the hint is shown, so a grace period counted in game time
  // would never end and the press would leave the hint up.
  Engine::Time::SetTimeScale(0);
  hint.Show();
  w.StepSeconds(1.2);
  Press();
  EXPECT_FALSE(hint.UI->ActiveSelf());
  Engine::Time::SetTimeScale(1);
}

TEST_F(Hint, WithoutThePressCheckerItStaysUntilHidden) {
  Tutorial& hint = Make("Stays", [](Tutorial& t) { t.MouseButtonDownChecker = false; });
  hint.Show();
  // Two seconds is well past the grace second, so it can't be what keeps the hint up through the
  // press.
  w.StepSeconds(2);
  Press();
  EXPECT_TRUE(hint.UI->ActiveSelf());
  hint.Hide();
  EXPECT_FALSE(hint.UI->ActiveSelf());
}

// Both hints exist before either is shown, so the twin must look the memory up when asked, not
// when it was made. Hiding doesn't erase it, and ShowAlways overrides it.
TEST_F(Hint, ShownOnceUnlessShownAlwaysAndHintsOfOneNameShareTheirMemory) {
  Tutorial& once = Make("Shared", [](Tutorial&) {});
  Tutorial& twin = Make("Shared", [](Tutorial&) {});
  EXPECT_FALSE(once.IsItShown());
  once.Show();
  EXPECT_TRUE(twin.IsItShown());
  twin.Show();
  EXPECT_FALSE(twin.UI->ActiveSelf()) << "the same name was shown already";
  once.Hide();
  once.Show();
  EXPECT_FALSE(once.UI->ActiveSelf());
  twin.ShowAlways = true;
  twin.Show();
  EXPECT_TRUE(twin.UI->ActiveSelf());
}

TEST_F(Hint, ReEnablingHidesItAndSubscribesItToTheLevelStartOnce) {
  GameManager& level = *GameManager::Instance();
  // Other objects in the level may listen to the event too, so the counts are compared with this
  // starting value.
  const int before = level.GameStartedEvent.Count();
  Tutorial& hint = Make("Start", [](Tutorial& t) {
    t.StartOnAwake = true;
    // The direct Show() below already stores this hint's name, so without this flag the level
    // start at the end would leave it hidden.
    t.ShowAlways = true;
  });
  EXPECT_EQ(level.GameStartedEvent.Count(), before + 1);
  hint.Show();
  hint.SetEnabled(false);
  EXPECT_EQ(level.GameStartedEvent.Count(), before);
  hint.SetEnabled(true);
  EXPECT_FALSE(hint.UI->ActiveSelf()) << "enabling hides it";
  EXPECT_EQ(level.GameStartedEvent.Count(), before + 1);
  // No frame is stepped before the check: the event calls the hint during StartLevel itself.
  level.StartLevel();
  EXPECT_TRUE(hint.UI->ActiveSelf());
}

}  // namespace
