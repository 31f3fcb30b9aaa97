// Hit tests and pointer dispatch: what lies on top, what lets a pointer through, where events
// bubble to, drags and their threshold, several pointers, and the "over the interface" query.

#include <stdexcept>

#include "platform/ui/FadeGroup.h"
#include "platform/ui/RectMask.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace UiTests {
namespace {

using Engine::PointerPhase;
using Engine::SceneObject;
using Engine::Vector2;
using Strings = std::vector<std::string>;

// Feeds simulated pointer samples to small interface trees and checks which object is hit and
// which handlers hear of it, in what order. The first test asks only for the hit; the others build
// on the Dispatch fixture, whose handlers write to one shared log, so the order of events across
// objects can be compared. A sample waits in the event system until the next frame step, where it
// is hit tested, bubbles up to a handler, and may begin a drag or end in a click. Expected logs
// are cumulative unless a test clears the log between gestures.
TEST_F(UiTest, HitTestsFindTheTopMostGraphicThatTakesPointers) {
  // Created first, drawn last: sort order beats scene order.
  SceneObject* front = MakeCanvas("Front", 5);
  Element("Popup", front, {0, 800, 300, 300});
  SceneObject* back = MakeCanvas("Back", 0);
  SceneObject* floor = Element("Floor", back, {0, 0, 1080, 1000});
  SceneObject* card = Element("Card", floor, {100, 100, 400, 400});
  Element("Icon", card, {50, 50, 100, 100});
  Element("Label", card, {0, 0, 400, 100})->GetComponent<Engine::Graphic>()->RaycastTarget = false;
  Element("Hidden", card, {200, 200, 100, 100})->SetActive(false);
  Element("Disabled", card, {200, 0, 100, 100})->GetComponent<Engine::Graphic>()->SetEnabled(false);
  Element("Later", floor, {400, 100, 200, 200});
  SceneObject* ghost = Element("Ghost", floor, {600, 0, 200, 200});
  // The group sits on Ghost alone, but GhostChild covers the same area, so the pointer gets
  // through to Floor only if the setting reaches the children too.
  ghost->AddComponent<Engine::FadeGroup>()->BlocksInput = false;
  Element("GhostChild", ghost, {0, 0, 200, 200});
  SceneObject* viewport = Element("Viewport", floor, {700, 500, 200, 200}, false);
  viewport->AddComponent<Engine::RectMask>();
  // On screen the content spans y 200 to 1000, while the mask shows only 500 to 700. A point at y
  // 300 is therefore inside the content's rectangle but outside what the mask leaves of it.
  Element("Content", viewport, {0, -300, 200, 800});
  SceneObject* off = MakeCanvas("Off", 9);
  // Covers the whole screen at the highest sort order, so every row below would report it if an
  // inactive canvas still took hits.
  Element("Cover", off, {0, 0, 1080, 1920});
  off->SetActive(false);

  struct Case {
    Vector2 Point;
    const char* Expected;
    const char* Why;
  };
  // Positions add up through the parents: Card starts at (100, 100) and Icon at (50, 50) inside
  // it, so Icon spans 150 to 250 on both axes and (200, 200) hits it. (120, 120) misses Icon but
  // lies in Label, which passes the pointer on to Card.
  const Case cases[] = {
      {{200, 200}, "Icon", "a child lies over its parent"},
      {{120, 120}, "Card", "a graphic that is no raycast target lets the pointer through"},
      {{350, 350}, "Card", "inactive objects are not hit"},
      {{350, 150}, "Card", "disabled graphics are not hit"},
      {{450, 250}, "Later", "a later sibling lies over an earlier one"},
      {{700, 100}, "Floor", "a fade group that does not block input lets it through"},
      {{800, 600}, "Content", "inside the mask"},
      {{800, 300}, "Floor", "content clipped away by its mask is not hit"},
      {{100, 900}, "Popup", "a canvas of a higher sort order lies on top"},
      {{100, 1500}, "-", "nothing there"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitName(c.Point), c.Expected) << c.Why;
}

// The tree is Canvas, List, Row, Tap, and each level handles something different: the list records
// every event, the row handles none, and the button takes clicks only. Tap covers the first 200
// pixels of the row, so (100, 100) hits the button and (500, 100) the bare row.
class Dispatch : public UiTest {
 protected:
  Dispatch() {
    canvas = MakeCanvas("Canvas");
    list = Element("List", canvas, {0, 0, 1080, 1000});
    listRecorder = Record(list);
    row = Element("Row", list, {0, 0, 1080, 200});
    tap = Element("Tap", row, {0, 0, 200, 200});
    tap->AddComponent<ClickOnly>()->Log = &log;
  }
  SceneObject* canvas = nullptr;
  SceneObject* list = nullptr;
  SceneObject* row = nullptr;
  SceneObject* tap = nullptr;
  Recorder* listRecorder = nullptr;
};

TEST_F(Dispatch, EachEventBubblesToTheNearestObjectThatHandlesIt) {
  Tap({100, 100});
  EXPECT_EQ(log, (Strings{"List:down", "List:up", "Tap:click"})) << "the press bubbles up, the click stays";
  log.clear();
  Tap({500, 100});
  EXPECT_EQ(log, (Strings{"List:down", "List:up", "List:click"})) << "the row handles nothing";
  log.clear();
  Down({100, 100});
  // Five pixels from the press is under the threshold and logs nothing. The next move is 30 away
  // and logs both the begin and the first drag.
  Move({100, 105});
  Move({100, 130});
  Up({100, 130});
  EXPECT_EQ(log, (Strings{"List:down", "List:begin", "List:drag", "List:up", "List:end"}))
      << "a drag that starts on the button reaches the list, and there is no click";
}

TEST_F(Dispatch, ADragBeginsAtTheThresholdAndTakesTheClickAway) {
  struct Case {
    float Distance;
    bool Drags;
  };
  // The threshold itself counts as a drag: 10 begins one, 9.99 does not. The release is at the
  // same spot as the move, so it adds no further drag event.
  for (const Case c : {Case{9.99f, false}, Case{10, true}, Case{25, true}, Case{0, false}}) {
    SCOPED_TRACE(c.Distance);
    log.clear();
    Down({500, 500});
    Move({500, 500 + c.Distance});
    Up({500, 500 + c.Distance});
    const Strings expected = c.Drags ? Strings{"List:down", "List:begin", "List:drag", "List:up", "List:end"}
                                     : Strings{"List:down", "List:up", "List:click"};
    EXPECT_EQ(log, expected);
  }
  Events().SetDragThreshold(30);
  log.clear();
  Down({500, 500});
  // There is no move in between, so the release itself is measured against the threshold: 25
  // pixels is under 30 and the click survives.
  Up({525, 500});
  EXPECT_EQ(log, (Strings{"List:down", "List:up", "List:click"})) << "a wider threshold";
}

TEST_F(Dispatch, DragEventsCarryTheDeltaSinceTheGesturesPreviousEvent) {
  Down({500, 500}, 2);
  Move({505, 500}, 2);  // under the threshold: no event, but the gesture moved
  Move({520, 500}, 2);
  Move({530, 510}, 2);
  Up({530, 500}, 2);  // moved on its way up: one more drag
  const std::vector<Engine::PointerEventData>& e = listRecorder->Events;
  // An assertion that stops the test, because the loop below indexes the seven expected entries by
  // the number of events received.
  ASSERT_EQ(e.size(), 7u);
  struct Expected {
    Vector2 Position, Delta;
  };
  // The delta of the begin is 520 - 505 = 15, not the 20 pixels from the press, since the silent
  // move to 505 still updated the gesture's last position. Events caused by one sample share its
  // delta, as the drag, up and end of the release do with (0, -10).
  const Expected expected[] = {{{500, 500}, {0, 0}},   {{520, 500}, {15, 0}},  {{520, 500}, {15, 0}},
                               {{530, 510}, {10, 10}}, {{530, 500}, {0, -10}}, {{530, 500}, {0, -10}},
                               {{530, 500}, {0, -10}}};
  for (size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE(log[i]);
    EXPECT_EQ(e[i].PointerId, 2);
    EXPECT_EQ(e[i].Position, expected[i].Position);
    EXPECT_EQ(e[i].Delta, expected[i].Delta);
    EXPECT_EQ(e[i].PressPosition, (Vector2{500, 500}));
  }
  EXPECT_EQ(log, (Strings{"List:down", "List:begin", "List:drag", "List:drag", "List:drag", "List:up",
                          "List:end"}));
}

// Takes presses and clicks, as a button does, and no drags.
class PressAndClick : public Engine::Component,
                      public Engine::IPointerDownHandler,
                      public Engine::IPointerUpHandler,
                      public Engine::IPointerClickHandler {
 public:
  // Must be set before the first event arrives, as the handlers write through it without a check.
  std::vector<std::string>* Log = nullptr;
  void OnPointerDown(const Engine::PointerEventData&) override { Log->push_back("Tap:down"); }
  void OnPointerUp(const Engine::PointerEventData&) override { Log->push_back("Tap:up"); }
  void OnPointerClick(const Engine::PointerEventData&) override { Log->push_back("Tap:click"); }
};

TEST_F(Dispatch, ADragOfAnotherObjectReleasesThePressAsItBegins) {
  tap->AddComponent<PressAndClick>()->Log = &log;
  Down({100, 100});
  Move({100, 150});
  Move({100, 160});
  Up({100, 100});
  // The button holds the press and the list takes the drag, so the button gets its up right after
  // the begin. The release at (100, 100) brings one more drag and the end, but no second up and no
  // click, although it is back over the button.
  EXPECT_EQ(log,
            (Strings{"Tap:down", "List:begin", "Tap:up", "List:drag", "List:drag", "List:drag", "List:end"}));
}

TEST_F(Dispatch, UpAndEndDragGoWhereThePressWentWhereverThePointerLifts) {
  Down({500, 500});
  Move({500, 1500});  // off every graphic
  Up({500, 1600});
  EXPECT_EQ(log, (Strings{"List:down", "List:begin", "List:drag", "List:drag", "List:up", "List:end"}));
}

TEST_F(Dispatch, AClickNeedsThePressAndTheReleaseOnTheSameHandler) {
  struct Case {
    Vector2 Down, Up;
    Strings Expected;
  };
  // The click handler is looked up from the hit at each end and the two must agree. Pressing on
  // the button finds Tap and lifting over the row finds List, so nobody is clicked, even though
  // List took both the down and the up.
  const Case cases[] = {
      {{100, 100}, {150, 150}, {"List:down", "List:up", "Tap:click"}},  // both on the button
      {{100, 100}, {500, 100}, {"List:down", "List:up"}},  // lifted over the row: the list's click
      {{500, 100}, {100, 100}, {"List:down", "List:up"}},  // pressed over the row, lifted on the button
  };
  Events().SetDragThreshold(1000);  // so the moves between press and release are no drags
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Down) + " to " + testing::PrintToString(c.Up));
    log.clear();
    Down(c.Down);
    Up(c.Up);
    EXPECT_EQ(log, c.Expected);
  }
}

TEST_F(Dispatch, PointersAreTrackedApartByTheirIds) {
  Engine::SceneObject* other = Element("Other", canvas, {0, 1200, 200, 200});
  Record(other);
  Down({500, 500}, 0);
  Down({100, 1300}, 3);
  // A release without a matching press is dropped, although it lies over an object that pointer 3
  // is holding down.
  Up({100, 1300}, 1);  // a finger that never went down
  EXPECT_EQ(log, (Strings{"List:down", "Other:down"}));
  Up({100, 1300}, 3);
  EXPECT_EQ(log, (Strings{"List:down", "Other:down", "Other:up", "Other:click"}));
  // The list now holds two presses at once, from finger 0 and from the mouse, and each release
  // gives its own up and click.
  Feed(PointerPhase::Down, {600, 500}, Engine::MOUSE_POINTER_ID);
  Up({500, 500}, 0);
  Feed(PointerPhase::Up, {600, 500}, Engine::MOUSE_POINTER_ID);
  EXPECT_EQ(log, (Strings{"List:down", "Other:down", "Other:up", "Other:click", "List:down", "List:up",
                          "List:click", "List:up", "List:click"}));
}

TEST_F(Dispatch, PointersBeyondTheLimitAreIgnoredWithOneWarning) {
  const int limit = Engine::EventSystem::MAX_POINTERS;
  // All these presses are queued before a single step, so the excess of three is met within one
  // frame and still logs just one warning.
  for (int finger = 0; finger < limit + 3; ++finger)
    Events().Pointer(finger, PointerPhase::Down, {500, 500});
  w.Step();
  EXPECT_EQ(static_cast<int>(log.size()), limit);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Warning), 1);
  Up({500, 500}, 0);
  // This finger was turned away above. It is accepted now because finger 0 gave up its place.
  Down({500, 500}, limit + 1);
  EXPECT_EQ(log.back(), "List:down") << "a lifted finger makes room";
}

TEST_F(Dispatch, ADownWithoutItsUpOrACancelReleasesWithoutAClick) {
  Down({500, 500});
  Down({510, 500});  // the release was lost
  Feed(PointerPhase::Cancel, {510, 500});
  // The second down first closes the abandoned press with an up, then starts afresh. The cancel
  // also sends an up but no click, although the pointer is still over the list.
  EXPECT_EQ(log, (Strings{"List:down", "List:up", "List:down", "List:up"}));
}

TEST_F(Dispatch, NothingInsideANonInteractableGroupTakesEvents) {
  auto* group = row->AddComponent<Engine::FadeGroup>();
  group->Interactable = false;
  // The button could now take the press as well as the click, so only the group keeps both from
  // it.
  Record(tap);
  Tap({100, 100});
  EXPECT_EQ(log, (Strings{"List:down", "List:up", "List:click"}))
      << "the events go to the list above the group";
  log.clear();
  group->SetEnabled(false);
  Tap({100, 100});
  EXPECT_EQ(log, (Strings{"Tap:down", "Tap:up", "Tap:click"})) << "a disabled group says nothing";
}

// Its down handler throws, yet it must remain the receiver of the press: the matching up is still
// delivered and counted.
class Thrower : public Engine::Component,
                public Engine::IPointerDownHandler,
                public Engine::IPointerUpHandler {
 public:
  int Ups = 0;
  void OnPointerDown(const Engine::PointerEventData&) override { throw std::runtime_error("down failed"); }
  void OnPointerUp(const Engine::PointerEventData&) override { ++Ups; }
};

TEST_F(Dispatch, AHandlerThatThrowsIsLoggedAndTheGestureGoesOn) {
  auto* thrower = row->AddComponent<Thrower>();
  Tap({500, 100});
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Exception, "down failed"));
  EXPECT_EQ(thrower->Ups, 1);
}

TEST_F(Dispatch, AHandlerDestroyedDuringItsGestureHearsNothingMore) {
  Down({500, 500});
  // Only the recorder component goes; the list's graphic stays. The release that follows must not
  // reach the destroyed handler.
  Engine::Object::Destroy(listRecorder);
  Up({500, 500});
  EXPECT_EQ(log, (Strings{"List:down"}));
  Down({100, 100});
  Engine::Object::Destroy(tap);
  Up({100, 100});
  EXPECT_EQ(log, (Strings{"List:down"}));
}

// Counts, in its per-frame step, the events its neighbour has received by then.
class Probe : public Engine::Component {
 public:
  const Recorder* Watched = nullptr;
  // One entry for each frame: the number of events received by the time this component's update
  // ran.
  std::vector<size_t> Seen;
  void Update() override { Seen.push_back(Watched->Events.size()); }
};

TEST_F(Dispatch, PointerEventsArriveBeforeTheFramesPerFrameSteps) {
  auto* probe = list->AddComponent<Probe>();
  probe->Watched = listRecorder;
  w.Step();
  Events().Pointer(0, PointerPhase::Down, {500, 500});
  EXPECT_TRUE(listRecorder->Events.empty()) << "samples wait for the input phase";
  w.Step();
  // The press is queued after the first step, so the probe sees 0, then 1. A 0 in second place
  // would mean that updates ran ahead of input.
  EXPECT_EQ(probe->Seen, (std::vector<size_t>{0, 1}));
}

TEST_F(Dispatch, ClicksAreTracedWithTheNameOfTheirObject) {
  Tap({100, 100});
  Tap({500, 100});
  const auto clicks = w.TraceEvents("click");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0]["name"], "Tap");
  // The second tap hits the row, but the trace names the list, the object that handled the click.
  EXPECT_EQ(clicks[1]["name"], "List");
}

TEST_F(Dispatch, APointerIsOverTheInterfaceWhileItsLastSampleHitAGraphic) {
  EXPECT_FALSE(Events().IsPointerOverInterfaceObject(0)) << "an unknown pointer";
  Down({500, 500});
  EXPECT_TRUE(Events().IsPointerOverInterfaceObject(0));
  w.Step();
  EXPECT_TRUE(Events().IsPointerOverInterfaceObject(0)) << "held still";
  Up({500, 500});
  EXPECT_TRUE(Events().IsPointerOverInterfaceObject(0)) << "in the frame it lifts, like the polled touch";
  w.Step();
  EXPECT_FALSE(Events().IsPointerOverInterfaceObject(0)) << "a lifted touch is forgotten";
  Down({500, 1500});
  EXPECT_FALSE(Events().IsPointerOverInterfaceObject(0)) << "down on no graphic";
  Up({500, 1500});

  Feed(PointerPhase::Move, {500, 1500}, Engine::MOUSE_POINTER_ID);
  EXPECT_FALSE(Events().IsPointerOverInterfaceObject());
  Element("Appears", canvas, {400, 1400, 200, 200});
  // No new mouse sample is fed here. The step alone must test the mouse's last position, (500,
  // 1500), against the new element, which spans 400 to 600 by 1400 to 1600.
  w.Step();
  EXPECT_TRUE(Events().IsPointerOverInterfaceObject()) << "the mouse hovers what appears under it";
  EXPECT_FALSE(Events().IsPointerOverInterfaceObject(0));
}

}  // namespace
}  // namespace UiTests
