// The small interface components: the notch compensator's fit to the safe area and the banner, the
// pointer listener's one-pointer tracking and its release on disabling, the particle holder, and the
// frame-rate display.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Display.h"
#include "platform/ui/Image.h"
#include "platform/ui/NonDrawingGraphic.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/TextLabel.h"
#include "services/AdsModule.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"
#include "ui/FPSDisplay.h"
#include "ui/NotchCompensator.h"
#include "ui/ParticlesHolder.h"
#include "ui/PointerEventListener.h"

using namespace KelTemplateNamespace;

namespace {

// Each test gets a fresh booted world, because gtest builds a new fixture per test. The step in
// the constructor runs before the constructors of derived fixtures, so display changes made there
// come after the first frame.
class SmallComponents : public ::testing::Test {
 protected:
  SmallComponents() : w(Testing::Booted()) { w.Step(); }

  // Loads a scene text with exactly one root object and returns that root. The error count is
  // taken before loading, so errors logged earlier, for example while booting, do not fail the
  // check; only new ones do.
  Engine::SceneObject& Load(const std::string& json) {
    const int errors = w.CountLogs(Engine::LogKind::Error);
    const auto roots =
        Engine::SceneLoader::LoadText(json, "fixture.json", Engine::SceneManager::Current().ActiveScene());
    EXPECT_EQ(roots.size(), 1u) << w.LogText();
    EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), errors) << w.LogText();
    return *roots.at(0);
  }
  static Engine::SceneObject& Child(Engine::SceneObject& root, int index) {
    return root.GetNode().GetChild(index).GetSceneObject();
  }
  Engine::Display& Display() { return w.World().GetDisplay(); }
  Engine::Input& Input() { return w.World().GetInput(); }
  static AdsModule& Ads() { return *KelTemplate::Ads(); }

  Testing::TestWorld w;
};

// ---- NotchCompensator

// A canvas with two top panels (one at the edge, one already 100 units in), an empty entry, and a
// bottom panel at the edge.
constexpr const char* PANELS = R"({"objects": [{"id": 1, "name": "Canvas", "components": [
    {"type": "Canvas"},
    {"type": "NotchCompensator", "fields": {"topPanels": [{"ref": 2}, null, {"ref": 3}],
                                            "bottomPanels": [{"ref": 4}]}}],
  "children": [
    {"id": 2, "name": "Top", "components": [{"type": "ScreenRect", "fields": {"anchoredPosition": [7, 0]}}]},
    {"id": 3, "name": "TopDeep", "components": [{"type": "ScreenRect", "fields": {"anchoredPosition": [0, -100]}}]},
    {"id": 4, "name": "Bottom", "components": [{"type": "ScreenRect", "fields": {"anchoredPosition": [3, 0]}}]}]}]})";

class Notch : public SmallComponents {
 protected:
  // The canvas ends up 1080 units high on this 2400 px screen, so the tests turn pixels into units
  // with 1080 / 2400 = 0.45. For example 100 px become 45 units.
  Notch() { Display().SetSize(1080, 2400); }
  // Safe-area insets, and a banner that should already be there, have to be set before this call,
  // because the step at its end starts the compensator and that first fit uses the values of that
  // moment. The child indices follow the order of the children in PANELS.
  void LoadPanels() {
    Engine::SceneObject& canvas = Load(PANELS);
    top = Child(canvas, 0).GetComponent<Engine::ScreenRect>();
    topDeep = Child(canvas, 1).GetComponent<Engine::ScreenRect>();
    bottom = Child(canvas, 2).GetComponent<Engine::ScreenRect>();
    compensator = canvas.GetComponent<NotchCompensator>();
    w.Step();  // starts it
  }
  Engine::ScreenRect* top = nullptr;
  Engine::ScreenRect* topDeep = nullptr;
  Engine::ScreenRect* bottom = nullptr;
  NotchCompensator* compensator = nullptr;
};

TEST_F(Notch, TopPanelsLeaveTheNotchStripAndOnesFurtherInStay) {
  // The second inset is the bottom one and the fourth the top one, both in pixels: 2400 - 100
  // leaves 2300.
  Display().SetSafeAreaInsets(0, 0, 0, 100);  // safe from 0 to 2300 px
  LoadPanels();
  EXPECT_FLOAT_EQ(top->AnchoredPosition.y, -45);  // 1080 * 100 / 2400
  EXPECT_FLOAT_EQ(top->AnchoredPosition.x, 7);
  // This panel sits at -100, already further in than the -45 the notch asks for, so it is not
  // pulled back up towards the edge.
  EXPECT_FLOAT_EQ(topDeep->AnchoredPosition.y, -100);
  EXPECT_FLOAT_EQ(bottom->AnchoredPosition.y, 0);
}

TEST_F(Notch, ATopBannerPushesTopPanelsFurtherAndTheyStayWhenItHides) {
  Display().SetSafeAreaInsets(0, 0, 0, 100);
  LoadPanels();
  // The first argument is the banner's height in pixels, the second whether it sits at the bottom.
  // The layout is set before the visibility call, since the panels are refitted during that call,
  // with no step needed.
  Ads().SetBannerLayout(150, false);
  Ads().BannerAdVisibilityChanged(true);
  EXPECT_FLOAT_EQ(top->AnchoredPosition.y, -112.5f);  // 1080 * (100 + 150) / 2400
  // The limit of -112.5 is now deeper than the panel's own -100, so this time it moves too.
  EXPECT_FLOAT_EQ(topDeep->AnchoredPosition.y, -112.5f);
  EXPECT_FLOAT_EQ(bottom->AnchoredPosition.y, 0);
  Ads().BannerAdVisibilityChanged(false);
  EXPECT_FLOAT_EQ(top->AnchoredPosition.y, -112.5f);
  // With the banner hidden a fit asks only for -45 again. The panel already lies deeper than that,
  // so the same rule that spares TopDeep keeps it at -112.5: fitting moves panels inwards and does
  // not bring them back.
  compensator->Refresh();
  EXPECT_FLOAT_EQ(top->AnchoredPosition.y, -112.5f);
}

TEST_F(Notch, ABottomBannerAlreadyShownWhenItStartsLiftsBottomPanels) {
  Display().SetSafeAreaInsets(0, 60, 0, 0);  // safe from 60 px up
  Ads().SetBannerLayout(150, true);
  // The visibility event fires before the compensator exists, so it cannot have heard it. The lift
  // checked below has to come from reading the banner's current state at the start.
  Ads().BannerAdVisibilityChanged(true);
  LoadPanels();
  EXPECT_FLOAT_EQ(bottom->AnchoredPosition.y, 94.5f);  // 1080 * (60 + 150) / 2400
  EXPECT_FLOAT_EQ(bottom->AnchoredPosition.x, 3);
  EXPECT_FLOAT_EQ(top->AnchoredPosition.y, 0);
}

TEST_F(Notch, OnceDisabledOrDestroyedItNoLongerFollowsTheBanner) {
  // The count before loading is the baseline, as the booted template may have subscribers of its
  // own. The checks below compare against it instead of against 0 and 1.
  const int listeners = Ads().OnBannerAdVisibilityChanged.Count();
  Display().SetSafeAreaInsets(0, 0, 0, 100);
  LoadPanels();
  EXPECT_EQ(Ads().OnBannerAdVisibilityChanged.Count(), listeners + 1);
  Ads().SetBannerLayout(150, false);
  compensator->SetEnabled(false);
  EXPECT_EQ(Ads().OnBannerAdVisibilityChanged.Count(), listeners);
  Ads().BannerAdVisibilityChanged(true);
  // A compensator still subscribed would have moved the panel to -112.5 for the 150 px banner.
  EXPECT_FLOAT_EQ(top->AnchoredPosition.y, -45);
  compensator->SetEnabled(true);  // enabling again does not subscribe again: only a start does
  Ads().BannerAdVisibilityChanged(true);
  EXPECT_FLOAT_EQ(top->AnchoredPosition.y, -45);
  // The object is gone only after the following step, so the event is raised after it. A
  // subscription left behind would then call into a destroyed component.
  Engine::Object::Destroy(&compensator->GetSceneObject());
  w.Step();
  Ads().BannerAdVisibilityChanged(false);  // reaches nothing that has gone
  EXPECT_EQ(Ads().OnBannerAdVisibilityChanged.Count(), listeners);
}

// ---- PointerEventListener

// A listener 200 px square in the middle of the default 1080 x 1920 screen; `components` go on its
// object before the listener.
std::string ListenerScene(const std::string& components) {
  // The argument is pasted as raw JSON between two array entries, so a non-empty one must end with
  // a comma. An empty one leaves the array valid.
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Listener", "components": [{"type": "ScreenRect", "fields": {"sizeDelta": [200, 200]}}, )" +
         components + R"({"type": "PointerEventListener"}]}]}]})";
}
// The listener spans 440 to 640 across and 860 to 1060 up, so the offsets of 50, 30 and -20 that
// the tests add to this point stay on it, while OUTSIDE is well clear of it.
constexpr Engine::Vector2 CENTRE{540, 960};
constexpr Engine::Vector2 OUTSIDE{20, 20};

struct Seen {
  char Kind;  // 'd'own, 'm'ove (drag), 'u'p
  int PointerId;
  Engine::Vector2 Position;
  // Compares kind, pointer and exact position, so a whole recorded sequence can be checked with
  // one vector comparison.
  bool operator==(const Seen&) const = default;
};
// gtest finds this by argument-dependent lookup and uses it to print a failed comparison readably
// instead of as raw bytes.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.Kind << " of " << s.PointerId << " at (" << s.Position.x << ", " << s.Position.y << ")";
}

class Listener : public SmallComponents {
 protected:
  // The world goes after this fixture's members, and a listener still held when it goes reports its
  // release: nothing may reach `seen` by then.
  ~Listener() override {
    // Tests that loop over cases destroy their canvases on the way, so an entry may refer to a
    // listener that no longer exists. The check skips those.
    for (const auto& l : made) {
      if (l) l->PointerUp.Clear();
    }
  }
  // Loads a canvas with one listener and records what it reports in `seen`. The handlers are
  // attached before the step, so nothing reported from the first frame on is missed. Each call
  // adds another canvas at the same place, which is why looping tests destroy the old one first.
  PointerEventListener& Make(const std::string& components = "") {
    PointerEventListener* l = Child(Load(ListenerScene(components)), 0).GetComponent<PointerEventListener>();
    l->PointerDown.Add([this](const Engine::PointerEventData& e) {
      seen.push_back({'d', e.PointerId, e.Position});
    });
    l->PointerDrag.Add([this](const Engine::PointerEventData& e) {
      seen.push_back({'m', e.PointerId, e.Position});
    });
    l->PointerUp.Add([this](const Engine::PointerEventData& e) {
      seen.push_back({'u', e.PointerId, e.Position});
    });
    made.emplace_back(l);
    w.Step();
    return *l;
  }
  std::vector<Seen> seen;
  std::vector<Engine::Ref<PointerEventListener>> made;
};

TEST_F(Listener, MakesItsObjectHitTestableWithoutDrawingAnything) {
  const struct {
    const char* Components;
    bool AddsNonDrawingGraphic;
  } cases[] = {
      {"", true},
      {R"({"type": "Image", "fields": {"raycastTarget": false}}, )", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Components);
    PointerEventListener& l = Make(c.Components);
    const Engine::Graphic* graphic = l.GetComponent<Engine::Graphic>();
    ASSERT_NE(graphic, nullptr);
    // The Image case is loaded with raycastTarget false, so a true value here means that the
    // listener switched it on.
    EXPECT_TRUE(graphic->RaycastTarget);
    // A graphic that is already there is reused. The invisible one is added only when the object
    // has none.
    EXPECT_EQ(dynamic_cast<const Engine::NonDrawingGraphic*>(graphic) != nullptr, c.AddsNonDrawingGraphic);
    seen.clear();
    w.Tap(CENTRE, 4);
    EXPECT_EQ(seen, (std::vector<Seen>{{'d', 4, CENTRE}, {'u', 4, CENTRE}}));
    EXPECT_EQ(l.PointerId(), PointerEventListener::NULL_POINTER_ID);
    // The parent of the listener's node is the canvas, so the whole scene of this case goes.
    // Otherwise the old listener would still lie under the next case's tap.
    Engine::Object::Destroy(&l.GetSceneObject().GetNode().Parent()->GetSceneObject());
    w.Step();
  }
}

TEST_F(Listener, FollowsOnlyThePointerThatPressedItLast) {
  PointerEventListener& l = Make();
  EXPECT_EQ(l.PointerId(), PointerEventListener::NULL_POINTER_ID);
  const Engine::Vector2 right = CENTRE + Engine::Vector2{50, 0};
  w.PointerDown(CENTRE, 0);
  w.PointerMove(right, 0);
  // The takeover reports no release for pointer 0: in the sequence expected below, the press of
  // pointer 1 directly follows the drag of pointer 0.
  w.PointerDown(CENTRE, 1);  // takes it over
  w.PointerMove(CENTRE, 0);  // the first pointer's drag and release are ignored now
  w.PointerUp(CENTRE, 0);
  EXPECT_EQ(l.PointerId(), 1);
  // Pointer 1 went down at CENTRE and is lifted at `right`, which accounts for the two last
  // entries, a drag and then the up.
  w.PointerUp(right, 1);
  // Lifting elsewhere drags there first.
  EXPECT_EQ(seen,
            (std::vector<Seen>{
                {'d', 0, CENTRE}, {'m', 0, right}, {'d', 1, CENTRE}, {'m', 1, right}, {'u', 1, right}}));
  EXPECT_EQ(l.PointerId(), PointerEventListener::NULL_POINTER_ID);

  // An up of another pointer than the holder's changes nothing.
  seen.clear();
  // These events go straight to the handlers, past the input system, so the listener's own check
  // of the pointer is what is tested. Their positions are left at the default, hence the empty
  // position expected below.
  Engine::PointerEventData down, otherUp;
  down.PointerId = 2;
  otherUp.PointerId = 3;
  l.OnPointerDown(down);
  l.OnPointerUp(otherUp);
  EXPECT_EQ(l.PointerId(), 2);
  EXPECT_EQ(seen, (std::vector<Seen>{{'d', 2, {}}}));
}

TEST_F(Listener, ADisabledListenerTakesNoPress) {
  PointerEventListener& l = Make();
  l.SetEnabled(false);
  Engine::PointerEventData down;
  down.PointerId = 0;
  // Calling the handler directly shows that the listener itself turns the press down, whatever the
  // event dispatch does with disabled components.
  l.OnPointerDown(down);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(l.PointerId(), PointerEventListener::NULL_POINTER_ID);
}

// The release reported on disabling carries the holding finger's position; without that finger it
// is the first touch's, and without touches the record's default.
TEST_F(Listener, DisablingWhileHeldReportsTheReleaseOnce) {
  const Engine::Vector2 moved = CENTRE + Engine::Vector2{30, -20};
  // The three rows walk down the fallback. Finger 3 is found by its id although finger 5 touched
  // first. The mouse has no touch of its own, so finger 5's position is taken. Without any touch
  // the position stays (0, 0).
  const struct {
    const char* Name;
    bool MouseHolds;
    bool OtherFingerFirst;
    Engine::Vector2 Expected;
  } cases[] = {
      {"finger 3 holds, finger 5 touched first", false, true, moved},
      {"the mouse holds, a finger touches elsewhere", true, true, OUTSIDE},
      {"the mouse holds, no finger", true, false, Engine::Vector2{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PointerEventListener& l = Make();
    seen.clear();
    if (c.OtherFingerFirst) Input().FingerDown(5, OUTSIDE);
    if (c.MouseHolds) {
      Input().MouseButton(0, true, CENTRE);
      // The press gets a frame of its own before the move, so the listener already holds the
      // pointer when it is dragged.
      w.Step();
      Input().MouseMoved(moved);
    } else {
      Input().FingerDown(3, CENTRE);
      w.Step();
      Input().FingerMoved(3, moved);
    }
    w.Step();
    const int holder = c.MouseHolds ? Engine::MOUSE_POINTER_ID : 3;
    ASSERT_EQ(l.PointerId(), holder);
    // Drops the press and the drag, so that only what disabling reports is compared.
    seen.clear();
    l.SetEnabled(false);
    EXPECT_EQ(seen, (std::vector<Seen>{{'u', holder, c.Expected}}));
    EXPECT_EQ(l.PointerId(), PointerEventListener::NULL_POINTER_ID);
    // An idle listener reports nothing, and the late real release is ignored.
    l.SetEnabled(true);
    // The holder was already given up at the first disabling, so this second one has nothing to
    // release. The size check after the last steps covers both this and the real release.
    l.SetEnabled(false);
    if (c.MouseHolds) {
      Input().MouseButton(0, false, moved);
    } else {
      Input().FingerUp(3, moved);
    }
    // Finger 5 has to be lifted before the next case. Still down, it would be the first touch in
    // the row that expects none, and the release would carry OUTSIDE.
    if (c.OtherFingerFirst) Input().FingerUp(5, OUTSIDE);
    w.Step(2);
    EXPECT_EQ(seen.size(), 1u);
    Engine::Object::Destroy(&l.GetSceneObject().GetNode().Parent()->GetSceneObject());
    w.Step();
  }
}

// ---- ParticlesHolder

// A holder of one effect and an empty entry; the effect has a looping child that plays on its own
// and one that waits.
constexpr const char* CONFETTI = R"({"objects": [{"id": 1, "name": "Confetti", "components": [
    {"type": "ParticlesHolder", "fields": {"Particles": [{"ref": 2}, null]}}],
  "children": [{"id": 2, "name": "Effect", "components": [{"type": "ParticleSystem", "fields": {
      "PlayOnAwake": false, "Looping": false, "EmissionRate": 0, "StartLifetime": {"Min": 1, "Max": 1}}}],
    "children": [
      {"name": "Trail", "components": [{"type": "ParticleSystem", "fields": {"EmissionRate": 20}}]},
      {"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {"PlayOnAwake": false}}]}]}]}]})";

TEST_F(SmallComponents, ParticlesHolderActsOnItsEffectsAndNeverOnTheirChildren) {
  Engine::SceneObject& root = Load(CONFETTI);
  auto& holder = *root.GetComponent<ParticlesHolder>();
  auto& effect = *Child(root, 0).GetComponent<Engine::ParticleSystem>();
  auto& trail = *Child(Child(root, 0), 0).GetComponent<Engine::ParticleSystem>();
  auto& sparks = *Child(Child(root, 0), 1).GetComponent<Engine::ParticleSystem>();
  // At 20 particles a second the trail has emitted about ten by now, while the effect, which
  // neither plays on awake nor emits by itself, has none.
  w.StepSeconds(0.5);
  ASSERT_EQ(holder.Length(), 2);
  EXPECT_EQ(holder[0], &effect);
  EXPECT_EQ(holder[1], nullptr);
  // The effect itself is dead; its child's particles do not count.
  EXPECT_TRUE(trail.IsAlive());
  // Asked with its children the effect counts as alive because of the trail. The holder must ask
  // without them, or it would report playing for as long as the trail loops.
  EXPECT_TRUE(effect.IsAlive(true));
  EXPECT_FALSE(holder.IsPlaying());

  // The holder's second entry is null, so this and the calls below also show that an empty entry
  // is passed over.
  holder.Play();
  EXPECT_TRUE(effect.IsPlaying());
  EXPECT_FALSE(sparks.IsPlaying());
  holder.Emit(5);
  // The effect's emission rate is 0, so the count is exactly what Emit added, even though the
  // effect is playing.
  EXPECT_EQ(effect.ParticleCount(), 5);
  EXPECT_EQ(sparks.ParticleCount(), 0);

  // Stopped without clearing, the particles live out their second.
  holder.Stop(false);
  EXPECT_TRUE(trail.IsEmitting());
  EXPECT_TRUE(holder.IsPlaying());
  w.StepSeconds(0.5);
  EXPECT_TRUE(holder.IsPlaying());
  // Together with the half second before, 1.1 s have passed, just beyond the particles' lifetime
  // of 1 s.
  w.StepSeconds(0.6);
  EXPECT_FALSE(holder.IsPlaying());

  // Emitting does not need a Play first: particles that are alive are enough for the holder to
  // count as playing.
  holder.Emit(3);
  EXPECT_TRUE(holder.IsPlaying());
  holder.Stop(true);
  EXPECT_EQ(effect.ParticleCount(), 0);
  EXPECT_FALSE(holder.IsPlaying());
  EXPECT_TRUE(trail.IsEmitting());
}

// ---- FPSDisplay

std::string CounterScene(const std::string& bands) {
  // The label starts out blue, a colour that is in none of the bands, so a label that is still
  // blue was never recoloured.
  return R"({"objects": [{"name": "FPS", "components": [
      {"type": "ScreenRect"}, {"type": "TextLabel", "fields": {"color": [0, 0, 1, 1]}},
      {"type": "FPSDisplay", "fields": {"fpsColors": [)" +
         bands + "]}}]}]}";
}
constexpr const char* BANDS = R"({"Color": [1, 0, 0, 1], "MinimumFPS": 0},
    {"Color": [1, 1, 0, 1], "MinimumFPS": 30}, {"Color": [0, 1, 0, 1], "MinimumFPS": 50})";
constexpr const char* HIGH_BANDS = R"({"Color": [1, 1, 0, 1], "MinimumFPS": 30})";

TEST_F(SmallComponents, FPSDisplayShowsTheAverageOfTheLastSixtyFramesInItsBand) {
  const Engine::Color red{1, 0, 0, 1}, yellow{1, 1, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  // The average divides by 60 even before 60 frames have run: 30 frames at 60 give 30 * 60 / 60 =
  // 30, and a single one gives 60 / 60 = 1, shown as "01". A band's minimum is inclusive, as 30 is
  // already yellow, and of several bands reached the highest wins.
  const struct {
    const char* Bands;
    double FrameSeconds;
    int Frames;
    const char* Text;
    Engine::Color Color;
  } cases[] = {
      {BANDS, 1.0 / 60, 60, "60", green},   // a steady 60 shows 60, not 59
      {BANDS, 1.0 / 60, 30, "30", yellow},  // frames not yet measured count as 0
      {BANDS, 1.0 / 60, 1, "01", red},        {BANDS, 1.0 / 45, 60, "45", yellow},
      {BANDS, 1.0 / 45, 200, "45", yellow},    // the buffer wraps
      {BANDS, 1.0 / 200, 60, "99", green},     // two digits at most
      {BANDS, 0.0, 60, "99", green},           // a frame of no length counts as very fast
      {HIGH_BANDS, 1.0 / 20, 60, "20", blue},  // below every band the colour stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " after " + std::to_string(c.Frames) + " frames");
    Engine::SceneObject& counter = Load(CounterScene(c.Bands));
    const auto& label = *counter.GetComponent<Engine::TextLabel>();
    // Frames are run one by one with the exact length of the case, and none runs between loading
    // and this loop. An extra one would show in the single-frame row.
    for (int i = 0; i < c.Frames; ++i)
      w.World().Frame(c.FrameSeconds);
    EXPECT_EQ(label.Text(), c.Text);
    EXPECT_EQ(label.Color, c.Color);
    Engine::Object::Destroy(&counter);
    w.Step();
  }
}

TEST_F(SmallComponents, FPSDisplayWithoutALabelSaysSoAndRuns) {
  Engine::SceneObject& counter =
      *Engine::SceneLoader::LoadText(
           R"({"objects": [{"name": "FPS", "components": [{"type": "FPSDisplay"}]}]})", "fixture.json",
           Engine::SceneManager::Current().ActiveScene())
           .at(0);
  // More than one frame is run, so the display is also updated after it has found no label, not
  // just started.
  w.Step(3);
  EXPECT_TRUE(
      w.HasLogContaining(Engine::LogKind::Warning, "FPSDisplay on \"FPS\": its object has no text label"))
      << w.LogText();
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Exception), 0);
  EXPECT_FALSE(counter.IsDestroyed());
}

}  // namespace
