// The crack gauge: which zone is under the stick, the click on a change of score, the dwell timer
// in game time, the raised score, the one trace line per level, and the zones it draws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/CrackMonitor.h"
#include "gameplay/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"

namespace {

// Handed to the gauge as StickPositionLimit. The expected numbers below are worked out from it: a
// stick value of 0.5 means x 50, and a zone from 80 to 300 is cut to 80 to 100.
constexpr float LIMIT = 100;
constexpr const char* CLICK = "Sounds/coin";  // any clip: the click is told apart by its name

// A gauge of its own on a canvas of the booted first level, with the stick at rest; the zones are
// set before its first frame.
class Monitor : public ::testing::Test {
 protected:
  // The stick is made a child of the bar, where the gauge also puts the zones it draws, so the
  // drawing test can check their order among the bar's children.
  Monitor() : w(Testing::Booted()) {
    w.Step();
    Engine::SceneObject* canvas = Engine::SceneObject::Create("Test Gauge Canvas");
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::ScreenRect>();
    Engine::SceneObject* bar = Engine::SceneObject::Create("Test Gauge", &canvas->GetNode());
    bar->AddComponent<Engine::ScreenRect>();
    Engine::SceneObject* stick = Engine::SceneObject::Create("Test Stick", &bar->GetNode());
    monitor = bar->AddComponent<CrackMonitor>();
    monitor->Stick = stick->AddComponent<Engine::ScreenRect>();
    monitor->StickPositionLimit = LIMIT;
    monitor->CrackChangedClip = Engine::Resources::Current().Load<Engine::AudioClipAsset>(CLICK);
    // Keeps one entry per raise, so with one raise a frame the length of the list counts frames as
    // well as scores.
    monitor->CrackSuccesedScoreEvent.Add([this](int score) { raised.push_back(score); });
  }
  // Writes the position directly and so goes round the clamp of UpdateStickPosition. That lets a
  // test put the stick at 200 or -500, beyond LIMIT.
  void Place(float x) { monitor->Stick->AnchoredPosition.x = x; }
  // Counts from the recorded sound events, so the number grows over the whole test. The name
  // compared is the last part of CLICK, and the two must be changed together.
  int Clicks() const {
    int n = 0;
    for (const auto& e : w.TraceEvents("sound"))
      n += e.value("clip", "") == "coin";
    return n;
  }

  Testing::TestWorld w;
  CrackMonitor* monitor = nullptr;
  std::vector<int> raised;
};

TEST_F(Monitor, TheFirstZoneInListOrderWhoseOpenIntervalHoldsTheStickCounts) {
  // Each entry is a score and then the left and right bound. The third zone overlaps the first two
  // on purpose, so that the order in the list has to decide and not the size of the score.
  monitor->Cracks = {{1, {0, 100}}, {2, {100, 200}}, {-1, {50, 150}}, {3, {-40, -10}}};
  struct Case {
    float X;
    int Score;
  } cases[] = {
      {100, -1},  // on the bound of the first two zones: only the third covers it
      {0, 0},     // on a bound, and no other zone
      {50, 1},    // the third zone's bound is open, so only the first holds it
      {75, 1},    // overlap: the zone listed first wins
      {120, 2},   // overlap the other way round
      {-10, 0},   // the right bound is open too
      {-25, 3},  {200, 0}, {-500, 0},
  };
  for (const Case& c : cases) {
    Place(c.X);
    // No frame is stepped after Place, so the zone must be worked out from the stick's position at
    // the moment of the call.
    EXPECT_EQ(monitor->GetCurrentCrack().Score, c.Score) << "x " << c.X;
  }
  Place(-500);
  // A score of 0 alone would not show that the rest of the record is empty, so the position is
  // compared as well.
  EXPECT_EQ(monitor->GetCurrentCrack().Position, Engine::Vector2()) << "no zone reads as the empty record";
  monitor->Cracks.clear();
  Place(75);
  EXPECT_EQ(monitor->GetCurrentCrack().Score, 0) << "no zones: every position scores 0";
}

TEST_F(Monitor, TheStickIsClampedToItsLimitAndKeepsItsHeight) {
  // A height other than 0 shows up an update that overwrites the whole position instead of x
  // alone.
  monitor->Stick->AnchoredPosition.y = 12;
  for (auto [value, x] :
       std::vector<std::pair<float, float>>{{1.7f, LIMIT}, {-5, -LIMIT}, {0.5f, 50}, {0, 0}}) {
    // The value is a share of the limit: 0.5 gives 50, while 1.7 would reach 170 and is held at
    // 100, and -5 is held at -100.
    monitor->UpdateStickPosition(value);
    EXPECT_FLOAT_EQ(monitor->Stick->AnchoredPosition.x, x) << value;
    EXPECT_FLOAT_EQ(monitor->Stick->AnchoredPosition.y, 12) << value;
  }
}

TEST_F(Monitor, TheDwelledScoreIsRaisedFromTheFrameTheDwellTimeIsReachedAndInEveryFrameAfter) {
  monitor->Cracks = {{2, {10, 100}}};
  Place(50);
  // The move from no zone to score 2 is noticed in this frame. Its delta is left out of the sum
  // below because the dwell starts from 0 here.
  w.Step();  // the click frame: the dwell starts at 0
  ASSERT_EQ(Clicks(), 1);
  double dwelled = 0;
  // Adds up the game time of the frames after the click until the first raise. The assertion
  // inside ends the loop if no raise comes.
  while (raised.empty()) {
    w.Step();
    dwelled += Engine::Time::DeltaTime();
    ASSERT_LT(dwelled, 4) << "never raised";
  }
  EXPECT_GE(dwelled, CrackMonitor::DEFAULT_DWELL_TIME - 1e-4);
  // Taking off the last delta gives the dwell one frame before the raise, which must not yet have
  // passed the limit. Together with the line above this pins the raise to one frame; 1e-4 allows
  // for rounding.
  EXPECT_LT(dwelled - Engine::Time::DeltaTime(), CrackMonitor::DEFAULT_DWELL_TIME + 1e-4)
      << "not a frame late";
  EXPECT_EQ(raised, std::vector<int>{2});
  w.Step(3);
  // Four entries are the one that ended the loop and one for each of the three frames after it.
  EXPECT_EQ(raised, std::vector<int>(4, 2)) << "the timer is not reset by the raise";
  // At -50 no zone holds the stick, so the score goes from 2 to 0. That is a change, hence the
  // second click, and three frames are far too short for the new dwell to end.
  Place(-50);
  w.Step(3);
  EXPECT_EQ(raised.size(), 4u) << "leaving the zone restarts the dwell";
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(Monitor, AStickOutsideEveryZoneTimesAtOnceWithoutAClick) {
  // The stick rests at x 0, left of the zone, so the score is 0 from the first frame on and there
  // is no change to click for.
  monitor->Cracks = {{2, {10, 100}}};
  monitor->CrackElapsedResultTime = 0.5f;
  w.StepSeconds(0.6);
  EXPECT_EQ(Clicks(), 0);
  ASSERT_FALSE(raised.empty());
  EXPECT_EQ(raised.front(), 0) << "score 0 dwells and is raised like any other; the controllers ignore it";
}

TEST_F(Monitor, WithTheTimeScaleAtZeroTheDwellStandsStill) {
  monitor->Cracks = {{1, {10, 100}}};
  Place(50);
  // The dwell adds up to 2 s here, 2.9 s after the first step past the pause and 3.1 s after the
  // second, so the raise must fall between the last two. Had the 5 paused seconds counted, it
  // would have come during the pause.
  w.StepSeconds(2);
  Engine::Time::SetTimeScale(0);
  w.StepSeconds(5);
  EXPECT_TRUE(raised.empty());
  Engine::Time::SetTimeScale(1);
  w.StepSeconds(0.9);
  EXPECT_TRUE(raised.empty());
  w.StepSeconds(0.2);
  EXPECT_FALSE(raised.empty()) << "the paused seconds did not count, the others did";
}

TEST_F(Monitor, TheClickSoundsOnEveryChangeOfScoreAndNotBetweenZonesOfOneScore) {
  // The first two zones share a score and overlap from 40 to 60. The stick is placed at 30 and
  // then at 80, so it is held by a different one of them each time.
  monitor->Cracks = {{1, {0, 60}}, {1, {40, 100}}, {-1, {100, 150}}};
  monitor->CrackElapsedResultTime = 1;
  Place(30);
  w.Step();
  EXPECT_EQ(Clicks(), 1) << "from no zone into one";
  w.StepSeconds(0.6);
  Place(80);  // the neighbouring zone of the same score
  // 0.6 and 0.5 s make 1.1 s, just past the dwell of 1 s. If the change of zone had restarted the
  // timer, it would stand at about 0.5 s and nothing would have been raised.
  w.StepSeconds(0.5);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(raised.empty()) << "the dwell ran on across the two zones";
  Place(120);
  // A step is needed between the two moves, because the gauge compares scores frame by frame and
  // would miss a zone entered and left between two frames.
  w.Step();
  Place(200);
  w.Step();
  EXPECT_EQ(Clicks(), 3) << "into the bad zone, then out to no zone";
}

TEST_F(Monitor, TheFirstRaisedResultOfAPlayedLevelIsTracedOnce) {
  monitor->Cracks = {{2, {10, 100}}, {-1, {-100, -10}}};
  monitor->CrackElapsedResultTime = 0.5f;
  // A full dwell before StartLevel raises its score as usual but leaves no trace, and it must not
  // use up the level's one line either.
  Place(50);
  w.StepSeconds(1);
  ASSERT_FALSE(raised.empty());
  EXPECT_TRUE(w.TraceEvents("crack").empty()) << "no level is played yet";
  GameManager::Instance()->StartLevel();
  // The bad zone comes first after the start, so -1 is the result to be traced. The 2 raised
  // later, in the same level, must add no second line.
  Place(-50);
  w.StepSeconds(2);
  Place(50);
  w.StepSeconds(2);
  const auto cracks = w.TraceEvents("crack");
  ASSERT_EQ(cracks.size(), 1u);
  EXPECT_EQ(cracks[0].value("score", 0), -1);
}

TEST(CrackMonitorLook, ZonesAreColouredByScore) {
  // Best is the score a zone must equal to get the best colour, so a 1 is best of 1 but merely
  // good of 3. Scores below 0 are bad and 0 is nothing, whatever Best is.
  struct Case {
    int Score, Best;
    Engine::Color Color;
  } cases[] = {{3, 3, CrackMonitor::BEST_COLOR},  {1, 3, CrackMonitor::GOOD_COLOR},
               {1, 1, CrackMonitor::BEST_COLOR},  {-1, 3, CrackMonitor::BAD_COLOR},
               {-5, -1, CrackMonitor::BAD_COLOR}, {0, 3, CrackMonitor::NOTHING_COLOR}};
  for (const Case& c : cases)
    EXPECT_EQ(CrackMonitor::ZoneColor(c.Score, c.Best), c.Color) << c.Score << " of best " << c.Best;
}

TEST_F(Monitor, ItDrawsEachReachableZoneUnderTheStickTheFirstListedOnTop) {
  // In list order: two overlapping zones, one cut by the limit, one wholly beyond it, and one of
  // no width. The last is reported by its index, 4, and not drawn.
  monitor->Cracks = {{2, {20, 40}}, {1, {0, 80}}, {-1, {80, 300}}, {1, {200, 300}}, {-2, {5, 5}}};
  w.Step();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Warning, "zone 4")) << w.LogText();
  const Engine::Node& bar = monitor->GetNode();
  // An assertion that stops the test, since the lines below reach for children by index.
  ASSERT_EQ(bar.ChildCount(), 4) << "three drawn zones and the stick; the zone beyond the limit is not drawn";
  EXPECT_EQ(&bar.GetChild(3), &monitor->Stick->GetNode()) << "the stick is drawn last";
  const auto zone = [&](int i) {
    return bar.GetChild(i).GetSceneObject().GetComponent<Engine::ScreenRect>();
  };
  const auto colour = [&](int i) {
    return bar.GetChild(i).GetSceneObject().GetComponent<Engine::Image>()->Color;
  };
  // Children are drawn in order, so the zones stand in reverse: child 2 is list entry 0, child 1
  // is entry 1 and child 0 is entry 2.
  EXPECT_EQ(colour(2), CrackMonitor::BEST_COLOR) << "the first listed zone is drawn over the ones after it";
  EXPECT_EQ(colour(1), CrackMonitor::GOOD_COLOR);
  EXPECT_EQ(colour(0), CrackMonitor::BAD_COLOR);
  // The zone from 80 to 300 is cut to 80 to 100, which gives centre 90 and width 20. Uncut it
  // would have centre 190 and width 220.
  EXPECT_FLOAT_EQ(zone(0)->AnchoredPosition.x, 90) << "cut at the stick's limit";
  EXPECT_FLOAT_EQ(zone(0)->SizeDelta.x, 20);
  EXPECT_FLOAT_EQ(zone(2)->AnchoredPosition.x, 30);
}

}  // namespace
