// The player's inputs: drag and tap surfaces, the receiver of the primary pointer, four-way swipes
// and the trail under the finger, fed through the polled input as the window feeds it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "gameplay/ClickInput.h"
#include "gameplay/InputReceiver.h"
#include "gameplay/OnDragInput.h"
#include "gameplay/ScreenTrailForTouch.h"
#include "gameplay/SwipeFourDirection.h"
#include "platform/input/Input.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Display.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/NonDrawingGraphic.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;
using Engine::Vector2;

namespace {

// The booted first level with its interface out of the way, so the screen is free unless a test
// puts a surface on it. Pointer samples go into the polled input in the frame's input phase.
class Inputs : public ::testing::Test {
 protected:
  // The hook is registered once and hands over whatever sample Frame() left in _feed, so pointer
  // changes reach the polled input inside the frame, in its input phase, and not between frames.
  // It captures this, which ties it to the fixture's lifetime.
  Inputs() : w(Testing::Booted()) {
    w.World().AddFrameHook(Engine::FramePhase::Input, [this] {
      // Frames stepped without a sample, such as a plain w.Step(), leave the pointer as it was.
      if (!_feed) return;
      _feed(w.World().GetInput());
      // Cleared after one use, or the next plain step would feed the same press or release again.
      _feed = nullptr;
    });
    w.Step();
    KelTemplate::UI()->HideAllUIElements(0);
    for (Engine::SceneObject* root : Roots()) {
      // the level's drag surface: the stand-in's, or the neck's controls
      if (root->Name() == "StandInJoint" || root->Name() == "Controls") root->SetActive(false);
    }
    canvas = Engine::SceneObject::Create("Test Canvas");
    canvas->AddComponent<Engine::Canvas>()->SortingOrder = 100;
    canvas->AddComponent<Engine::ScreenRect>();
    w.Step();
  }
  // Returns a copy of the root list, so the caller can switch objects off while looping without
  // touching the scene's own list.
  static std::vector<Engine::SceneObject*> Roots() {
    std::vector<Engine::SceneObject*> roots;
    Engine::Scene& scene = Engine::SceneManager::Current().ActiveScene();
    for (int i = 0; i < scene.RootCount(); ++i)
      roots.push_back(scene.GetRoot(i));
    return roots;
  }
  // A full-screen hit target on the test canvas.
  Engine::SceneObject& Surface() {
    // Anchors at the two opposite corners with no size delta stretch the rectangle to its
    // parent's, so it covers as much as the canvas does. Each call adds one more child to the
    // canvas; a test that wants the screen free again must destroy it.
    Engine::SceneObject* surface = Engine::SceneObject::Create("Surface", &canvas->GetNode());
    auto* rect = surface->AddComponent<Engine::ScreenRect>();
    rect->AnchorMin = {0, 0};
    rect->AnchorMax = {1, 1};
    rect->SizeDelta = {0, 0};
    surface->AddComponent<Engine::NonDrawingGraphic>();
    return *surface;
  }
  // One frame with this sample fed in its input phase.
  void Frame(std::function<void(Engine::Input&)> feed) {
    // The sample is used up before this returns, because the hook runs within the step. One call
    // is therefore exactly one frame with one pointer change, and a gesture of three calls spans
    // three frames.
    _feed = std::move(feed);
    w.Step();
  }
  // Mouse and finger helpers all use button 0 or finger 0, so a gesture has one pointer and each
  // down needs its matching up before the next gesture starts.
  void MouseDown(Vector2 p) {
    Frame([p](Engine::Input& in) { in.MouseButton(0, true, p); });
  }
  void MouseMove(Vector2 p) {
    Frame([p](Engine::Input& in) { in.MouseMoved(p); });
  }
  void MouseUp(Vector2 p) {
    Frame([p](Engine::Input& in) { in.MouseButton(0, false, p); });
  }
  void FingerDown(Vector2 p) {
    Frame([p](Engine::Input& in) { in.FingerDown(0, p); });
  }
  void FingerMove(Vector2 p) {
    Frame([p](Engine::Input& in) { in.FingerMoved(0, p); });
  }
  void FingerUp(Vector2 p) {
    Frame([p](Engine::Input& in) { in.FingerUp(0, p); });
  }
  static float ScreenWidth() { return static_cast<float>(Engine::Display::Current().Width()); }

  // Members are destroyed in reverse order, so the world and its hook go first, while the function
  // the hook reads still exists. The hook also runs in the constructor's own steps, when this must
  // already be an empty function.
  std::function<void(Engine::Input&)> _feed;  // before the world, which holds the hook
  Testing::TestWorld w;
  Engine::SceneObject* canvas = nullptr;
};

// The delta is measured from the previous sample, not from the press: the move from (160, 300) to
// (200, 310) gives (40, 10), though the finger went down at (100, 300). The single recorded event
// also shows that the release adds no drag.
TEST_F(Inputs, ADragSurfaceForwardsEachDragWithItsMovementAndATapSurfaceEachTap) {
  auto* drag = Surface().AddComponent<OnDragInput>();
  std::vector<Engine::PointerEventData> drags;
  FingerDown({100, 300});
  FingerMove({160, 300});  // no listener yet: nothing to call
  drag->PointerEventDataEvent.Add([&](const Engine::PointerEventData& e) { drags.push_back(e); });
  FingerMove({200, 310});
  FingerUp({200, 310});
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].Delta, Vector2(40, 10));
  EXPECT_EQ(drags[0].Position, Vector2(200, 310));

  Engine::Object::Destroy(drag);
  // The surface made for the drag half is the canvas's first child and is used again here, now
  // with the tap component in place of the drag one.
  auto* click = canvas->GetNode().GetChild(0).GetSceneObject().AddComponent<ClickInput>();
  w.Step();
  int taps = 0;
  click->PointerEventDataEvent.Add([&](const Engine::PointerEventData&) { ++taps; });
  // Press and release at one point, with no move between them, make one tap.
  FingerDown({50, 50});
  FingerUp({50, 50});
  EXPECT_EQ(taps, 1);
}

// Counts the steps the receiver calls, frame by frame.
class Recorder : public MouseInput {
 public:
  // Each call appends one letter, so comparing the string checks the order of the calls as well as
  // their number.
  void MouseButtonDown() override { Calls += "D"; }
  void MouseButton() override { Calls += "H"; }
  void MouseButtonUp() override { Calls += "U"; }
  std::string Calls;
};

// A gesture on free screen must give one press, two holds and one release. Over a surface the
// string must stay empty, so even a lone hold or release there fails the case.
TEST_F(Inputs, TheReceiverCallsPressHoldAndReleaseOfThePrimaryPointerButNotOverTheInterface) {
  auto* recorder = canvas->AddComponent<Recorder>();
  auto* receiver = canvas->AddComponent<InputReceiver>();
  receiver->GameInput = recorder;
  struct Case {
    const char* Name;
    bool Mouse, OverInterface;
    const char* Calls;
  } cases[] = {
      {"finger", false, false, "DHHU"},
      {"mouse", true, false, "DHHU"},
      {"finger over the interface", false, true, ""},
      {"mouse over the interface", true, true, ""},  // the mouse counts as the finger
  };
  for (const Case& c : cases) {
    Engine::SceneObject* surface = c.OverInterface ? &Surface() : nullptr;
    // A frame passes with the new surface in place before the press, and the letters are cleared
    // after it, so the string holds just this gesture.
    w.Step();
    recorder->Calls.clear();
    const Vector2 p{200, 200};
    if (c.Mouse) {
      MouseDown(p);
      MouseMove({210, 200});
      MouseUp({210, 200});
    } else {
      FingerDown(p);
      FingerMove({210, 200});
      FingerUp({210, 200});
    }
    w.Step();
    EXPECT_EQ(recorder->Calls, c.Calls) << c.Name;
    // The surface fills the screen, so if it stayed it would also cover the gestures of later
    // cases.
    if (surface) Engine::Object::Destroy(surface);
  }
  MouseMove({5, 5});  // a hovering mouse over nothing presses nothing
  // The string isn't cleared before the hover, so this relies on the last case leaving it empty. A
  // case that expects a "D" must not be put last.
  EXPECT_EQ(recorder->Calls.find('D'), std::string::npos);
}

TEST_F(Inputs, ASwipeIsAReleaseAQuarterOfTheScreenWidthAwayFromThePressInOneOfFourDirections) {
  auto* swipe = canvas->AddComponent<SwipeFourDirection>();
  canvas->AddComponent<InputReceiver>()->GameInput = swipe;
  std::vector<SwipeFourDirection::Direction> swipes;
  swipe->SwipeEvent.Add([&](SwipeFourDirection::Direction d) { swipes.push_back(d); });
  // The threshold is taken from the class and the current display, so the cases follow a change of
  // either. With a fraction of 0.25 and a width of 1000 pixels, q would be 250, for vertical
  // swipes too.
  const float q = SwipeFourDirection::MIN_SWIPE_SCREEN_FRACTION * ScreenWidth();
  using D = SwipeFourDirection::Direction;
  // The longer axis picks the direction and a tie picks none: (q, 0.9q) is Right, (-0.9q, q) is
  // Up, (q, q) is nothing. Positive y is up.
  struct Case {
    Vector2 Move;
    int Direction;  // -1: no swipe
  } cases[] = {
      {{q, 0}, int(D::Right)},  // exactly a quarter counts
      {{q - 1, 0}, -1},         // just short
      {{-q, 0}, int(D::Left)},
      {{0, q}, int(D::Up)},
      {{0, -q}, int(D::Down)},
      {{q, q}, -1},  // an exact diagonal
      {{-q, -q}, -1},
      {{q, 0.9f * q}, int(D::Right)},
      {{-0.9f * q, q}, int(D::Up)},
      {{-q, 0.9f * q}, int(D::Left)},
      {{0.9f * q, -q}, int(D::Down)},
  };
  // Starting at half the width leaves room for a quarter of it to either side.
  const Vector2 start{ScreenWidth() / 2, 400};
  for (const Case& c : cases) {
    swipes.clear();
    FingerDown(start);
    // The path is split in two moves to show that just the distance from press to release counts
    // and that moving alone raises no event: a full swipe must still give exactly one.
    FingerMove(start + c.Move * 0.5f);
    FingerMove(start + c.Move);
    FingerUp(start + c.Move);
    w.Step();
    if (c.Direction < 0) {
      EXPECT_TRUE(swipes.empty()) << c.Move.x << ", " << c.Move.y;
    } else {
      // Must stop the test on failure, since the next line reads the first element.
      ASSERT_EQ(swipes.size(), 1u) << c.Move.x << ", " << c.Move.y;
      EXPECT_EQ(int(swipes[0]), c.Direction) << c.Move.x << ", " << c.Move.y;
    }
  }
}

// Adds a trail to the free screen of Inputs. The effect sits on its own child object while the
// component that drives it sits on the canvas, so hiding the effect leaves its driver active to
// show it again.
class Trail : public Inputs {
 protected:
  Trail() {
    Engine::SceneObject* trailObject = Engine::SceneObject::Create("Trail", &canvas->GetNode());
    trailObject->AddComponent<Engine::ScreenRect>();
    effect = trailObject->AddComponent<Engine::TouchTrail>();
    effect->Lifetime = 10;  // points stay, so a test sees what is cleared
    trail = canvas->AddComponent<ScreenTrailForTouch>();
    trail->Effect = effect;
    w.Step();
  }
  // Reads the effect object's own active flag, which is what the tests take as visible.
  bool Shown() const { return effect->GetSceneObject().ActiveSelf(); }
  void Gesture(Vector2 from, Vector2 to) {
    FingerDown(from);
    FingerMove((from + to) * 0.5f);
    FingerMove(to);
    FingerUp(to);
  }

  Engine::TouchTrail* effect = nullptr;
  ScreenTrailForTouch* trail = nullptr;
};

// With a lifetime of 10 the first gesture's points would still be there at the second press. The
// front point being (500, 500), not (100, 100), proves they were cleared.
TEST_F(Trail, ItShowsFromPressToReleaseUnderTheFingerAndEachPressStartsAFreshLine) {
  FingerDown({100, 100});
  EXPECT_TRUE(Shown());
  FingerMove({200, 100});
  FingerMove({300, 100});
  ASSERT_GE(effect->Points().size(), 2u);
  EXPECT_FLOAT_EQ(effect->Points().back().Position.x, 300);
  FingerUp({300, 100});
  EXPECT_FALSE(Shown());
  FingerDown({500, 500});
  ASSERT_FALSE(effect->Points().empty());
  EXPECT_EQ(Vector2(effect->Points().front().Position.x, effect->Points().front().Position.y),
            Vector2(500, 500))
      << "no line joins the last gesture to this one";
}

// Switching off must act in the middle of a gesture, then outlast its release, a whole further
// gesture and another press. After switching on, the check follows a new press.
TEST_F(Trail, SwitchedOffItHidesAtOnceAndStaysHiddenUntilSwitchedOn) {
  FingerDown({100, 100});
  FingerMove({200, 100});
  trail->ChangeEnabling(false);
  EXPECT_FALSE(Shown()) << "hidden while the finger is still down";
  FingerUp({200, 100});
  Gesture({100, 100}, {300, 100});
  FingerDown({100, 100});
  EXPECT_FALSE(Shown());
  FingerUp({100, 100});
  trail->ChangeEnabling(true);
  FingerDown({100, 100});
  EXPECT_TRUE(Shown());
}

}  // namespace
