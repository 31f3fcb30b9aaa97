// The game's main flows end to end: the real executable and content, scripted taps by object name,
// checked through the trace and the save files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/nrbf/NrbfWriter.h"
#include "progression/ShopSaveData.h"
#include "tests/app/GameRun.h"
#include "tests/support/TestWorld.h"

namespace {

using Json = nlohmann::json;

// One headless run of a script: its status and the trace's events, in order.
struct Played {
  int Status = 0;
  std::vector<Json> Trace;

  // Events of that kind, with `value` in field `key` when a key is given.
  std::vector<Json> Events(const std::string& ev, const std::string& key = "",
                           const std::string& value = "") const {
    std::vector<Json> found;
    for (const Json& e : Trace) {
      if (e.value("ev", "") != ev) continue;
      if (!key.empty() && e.value(key, "") != value) continue;
      found.push_back(e);
    }
    return found;
  }
  int Count(const std::string& ev, const std::string& key = "", const std::string& value = "") const {
    return static_cast<int>(Events(ev, key, value).size());
  }
  // Seconds of the first such event; -1 when there is none.
  double FirstTime(const std::string& ev, const std::string& key, const std::string& value) const {
    const std::vector<Json> found = Events(ev, key, value);
    return found.empty() ? -1 : found.front().value("t", -1.0);
  }
  // Seconds of the gauge's last tick (the score under the stick changed) before `t`; -1 when none.
  double LastGaugeTickBefore(double t) const {
    double last = -1;
    for (const Json& e : Events("sound", "clip", "gauge_tick")) {
      if (e.value("t", 0.0) < t) last = e.value("t", 0.0);
    }
    return last;
  }
  std::string Dump() const {
    std::string text;
    for (const Json& e : Trace)
      text += e.dump() + "\n";
    return text;
  }
};

// `options` go to the game as they are, such as "--scene Level_2".
// The main menu is up half a second after start-up; the level runs half a second after its start.
constexpr const char* START_LEVEL = "wait 0.5\nclick startLevelButton\nwait 0.5\n";

Played Play(const Testing::TempDirectory& data, const std::string& script, const std::string& options = "") {
  const auto scriptFile = data.Path() / "play.txt";
  std::ofstream(scriptFile) << script;
  Played played;
  const std::string out =
      Testing::RunGame("--headless --seed 1 --script " + scriptFile.string() + " --trace - --data-dir " +
                           data.Path().string() + (options.empty() ? "" : " " + options),
                       played.Status);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.front() == '{') played.Trace.push_back(Json::parse(line));
  }
  return played;
}

// A save file as the game's own dump reads it.
Json DumpSave(const Testing::TempDirectory& data, const std::string& file) {
  int status = 0;
  const std::string dump = Testing::RunGame("--dump-save " + (data.Path() / file).string(), status);
  EXPECT_EQ(status, 0) << dump;
  return Json::parse(dump, nullptr, false);
}

void ExpectNoErrors(const Played& run) {
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Count("log", "kind", "error"), 0) << run.Dump();
  EXPECT_EQ(run.Count("log", "kind", "exception"), 0) << run.Dump();
}

TEST(Flow, StartThenSkipWithoutAnAdvertThenRestart) {
  Testing::TempDirectory data("flow-restart");
  const Played run = Play(data,
                          std::string(START_LEVEL) +
                              "click topSkipLevelButton\n"
                              "wait 2.1\n"  // the skip holds the top bar for 2 s
                              "click topRestartLevelButton\n"
                              "wait 1\n");
  ExpectNoErrors(run);
  EXPECT_EQ(run.Count("analytics", "id", "Start:Level_1_started"), 1) << run.Dump();
  for (const char* type : {"TopRestartButton", "TopSkipLevelButton", "TopCurrentLevelText", "TotalCoinsText"})
    EXPECT_EQ(run.Count("show", "type", type), 1) << type;
  // The skip is reported and an advert asked for; none is there, so the level goes on.
  EXPECT_EQ(run.Count("analytics", "id", "Complete:Level_0_skipped"), 1) << "by the level's position";
  EXPECT_GE(run.Count("ad", "kind", "rewarded"), 1) << run.Dump();
  EXPECT_EQ(run.Count("show", "type", "LevelCompletedMenu"), 0);
  // The restart fades out and loads the same level, whose flow shows the main menu again.
  const std::vector<Json> scenes = run.Events("scene", "name", "Level_1");
  ASSERT_EQ(scenes.size(), 2u) << run.Dump();
  EXPECT_GT(scenes[1].value("t", 0.0), run.FirstTime("click", "name", "topRestartLevelButton") + 0.25);
  EXPECT_EQ(run.Count("show", "type", "MainMenu"), 2);
}

// Level_1 is a neck: a drag turns the head a degree per pixel per second of drag and the head drifts
// back, so a steady drag of v px/s holds a turn of about v degrees. A full stick is a 90 degree turn;
// the best zone is 0.5 to 0.69 of it, the red zone beyond 0.81.
// The gallery's second level: where a player goes after the first.
constexpr const char* SECOND_LEVEL = "Arm_1";

TEST(Flow, AGoodCrackPaysCompletesAndMovesOnToTheNextLevel) {
  Testing::TempDirectory data("flow-complete");
  const Played run = Play(data,
                          std::string(START_LEVEL) +
                              "drag 100 480 420 480 5.8\n"  // 55 px/s: 0.61 of a full stick while dragging
                              "wait 8\n");
  ExpectNoErrors(run);
  EXPECT_EQ(run.Count("show", "type", "SwipeTutorial"), 1) << "the first level's start hint";
  const std::vector<Json> cracks = run.Events("crack");
  ASSERT_EQ(cracks.size(), 1u) << run.Dump();
  EXPECT_EQ(cracks[0].value("score", 0), 2) << "the best zone";
  const double crack = cracks[0].value("t", -1.0);
  // The stick's last click is its entry into the best zone; the score comes after the dwell.
  EXPECT_NEAR(crack - run.LastGaugeTickBefore(crack), 3, 0.05) << run.Dump();
  EXPECT_NEAR(run.FirstTime("show", "type", "LevelCompletedMenu") - crack, 3, 0.05) << run.Dump();
  EXPECT_EQ(run.Count("analytics", "id", "Complete:Level_1_completed"), 1);
  const std::vector<Json> coins = run.Events("coins");
  ASSERT_EQ(coins.size(), 1u) << run.Dump();
  const int64_t paid = coins[0].value("total", int64_t{-1});
  EXPECT_GE(paid, 50);
  EXPECT_LE(paid, 149);
  // A second after the menu shows, the next level loads behind a fade.
  EXPECT_NEAR(
      run.FirstTime("scene", "name", SECOND_LEVEL) - run.FirstTime("show", "type", "LevelCompletedMenu"), 1.3,
      0.1);
  EXPECT_EQ(DumpSave(data, "configuration.dat").value("coins", int64_t{-1}), paid);
  const Json levels = DumpSave(data, "levels.dat");
  EXPECT_EQ(levels.value("activeLevelID", ""), SECOND_LEVEL) << levels.dump();
  EXPECT_EQ(levels.value("activeLevelIndex", -1), 1);
  EXPECT_EQ(levels.value("totalPlayedLevelCount", -1), 1);
}

TEST(Flow, ABadCrackFailsAndTheFailedMenuRestartsTheLevel) {
  Testing::TempDirectory data("flow-fail");
  const Played run = Play(data,
                          std::string(START_LEVEL) +
                              "drag 40 480 500 480 5.8\n"  // 79 px/s: 0.88 of a full stick, in the red
                              "wait 10.4\n"
                              "click levelFailedRestartButton\n"
                              "wait 1\n");
  ExpectNoErrors(run);
  const std::vector<Json> cracks = run.Events("crack");
  ASSERT_EQ(cracks.size(), 1u) << run.Dump();
  EXPECT_EQ(cracks[0].value("score", 0), -1);
  const double crack = cracks[0].value("t", -1.0);
  EXPECT_NEAR(run.FirstTime("show", "type", "LevelFailedMenu") - crack, 7, 0.05) << run.Dump();
  EXPECT_EQ(run.Count("analytics", "id", "Fail:Level_1_failed"), 1);
  EXPECT_EQ(run.Count("coins"), 0) << "a failed level pays nothing";
  EXPECT_EQ(run.Count("scene", "name", "Level_1"), 2) << run.Dump();
  EXPECT_EQ(run.Count("scene", "name", SECOND_LEVEL), 0);
}

TEST(Flow, ATooFarTurnBreaksTheNeckAtOnceOnTheBreaksTimeline) {
  Testing::TempDirectory data("flow-break");
  const Played run = Play(data,
                          std::string(START_LEVEL) +
                              "drag 100 480 500 480 0.8\n"  // 500 px/s: past the 90 degree limit within 0.2 s
                              "wait 8\n");
  ExpectNoErrors(run);
  EXPECT_EQ(run.Count("crack"), 0) << "no dwell: the turn itself breaks the neck";
  const std::vector<Json> cuts = run.Events("camera");
  ASSERT_EQ(cuts.size(), 2u) << run.Dump();
  EXPECT_EQ(cuts[0].value("location", ""), "NeckCameraLocation");
  EXPECT_EQ(cuts[1].value("location", ""), "NeckBrokenCameraLocation");
  const double broke = cuts[0].value("t", -1.0);
  EXPECT_LT(broke - run.FirstTime("click", "name", "startLevelButton"), 1) << run.Dump();
  EXPECT_NEAR(run.FirstTime("explosion", "bone", "FakeNeckBone") - broke, 1, 0.02) << run.Dump();
  EXPECT_NEAR(cuts[1].value("t", -1.0) - broke, 3, 0.02);
  EXPECT_NEAR(run.FirstTime("show", "type", "LevelFailedMenu") - broke, 7, 0.05) << run.Dump();
  EXPECT_EQ(run.Count("analytics", "id", "Fail:Level_1_failed"), 1);
}

// The toy ball on the wall of the first level: let go 1.5 s after the start, it rings the bell on the
// way down and lands in the crate, which plays the Success haptic; the level goes on meanwhile.
TEST(Flow, TheLevelsToyBallRingsTheBellAndLandsInTheCrate) {
  Testing::TempDirectory data("flow-props");
  const Played run = Play(data, std::string(START_LEVEL) + "wait 3\n");
  ExpectNoErrors(run);
  const double start = run.FirstTime("click", "name", "startLevelButton");
  const double bell = run.FirstTime("sound", "clip", "bell");
  const double finish = run.FirstTime("haptic", "kind", "Success");
  EXPECT_EQ(run.Count("sound", "clip", "bell"), 1) << run.Dump();
  EXPECT_EQ(run.Count("haptic", "kind", "Success"), 1) << run.Dump();
  EXPECT_GT(bell - start, 1.5) << "the ball waits on its shelf first";
  EXPECT_GT(finish, bell) << "the bell, then the crate";
  EXPECT_LT(finish - start, 3) << run.Dump();
  EXPECT_EQ(run.Count("show", "type", "LevelCompletedMenu"), 0) << "the props do not end the level";
}

// The later neck levels, each loaded straight away. A steady drag of v px/s holds about
// v * TargetRotateSpeed / (60 * BoneReturnFirstRotationLerpModifier) degrees (tools/levels makes the
// levels and says how); `Drag` holds each level's stick in its best zone. A 500 px/s drag the same way
// turns past the level's limit and breaks the neck.
struct NeckLevel {
  const char* Scene;
  int Drag;        // px/s, the sign is the direction
  double Seconds;  // long enough to settle in the best zone and stay for the dwell
  double Dwell;
};
constexpr NeckLevel NECK_LEVELS[] = {
    {"Level_2", -43, 7, 2.5},
    {"Level_3", 43, 8, 2},
    {"Level_4", -61, 5.5, 1.5},
};
constexpr int SCREEN_MIDDLE = 540;

// A drag from the middle of the screen at a steady speed, the sign its direction.
std::string SteadyDrag(int pxPerSecond, double seconds) {
  const int end = SCREEN_MIDDLE + static_cast<int>(pxPerSecond * seconds);
  return "drag " + std::to_string(SCREEN_MIDDLE) + " 480 " + std::to_string(end) + " 480 " +
         std::to_string(seconds) + "\n";
}

std::string DragScript(int pxPerSecond, double seconds) {
  return std::string(START_LEVEL) + SteadyDrag(pxPerSecond, seconds) + "wait 8\n";
}

TEST(Flow, EachLaterNeckLevelIsWonByItsSteadyDrag) {
  for (const NeckLevel& level : NECK_LEVELS) {
    SCOPED_TRACE(level.Scene);
    const int end = SCREEN_MIDDLE + static_cast<int>(level.Drag * level.Seconds);
    EXPECT_GT(end, 0) << "the drag stays on the screen";
    EXPECT_LT(end, 2 * SCREEN_MIDDLE) << "the drag stays on the screen";
    Testing::TempDirectory data(std::string("flow-win-") + level.Scene);
    const Played run =
        Play(data, DragScript(level.Drag, level.Seconds), std::string("--scene ") + level.Scene);
    ExpectNoErrors(run);
    const std::vector<Json> scenes = run.Events("scene");
    ASSERT_GE(scenes.size(), 2u) << run.Dump();
    EXPECT_EQ(scenes[1].value("name", ""), level.Scene) << "played after the first scene";
    const std::vector<Json> cracks = run.Events("crack");
    ASSERT_EQ(cracks.size(), 1u) << run.Dump();
    EXPECT_EQ(cracks[0].value("score", 0), 2) << "the best zone";
    // The stick's last click before the score is its entry into the best zone.
    const double crack = cracks[0].value("t", -1.0);
    EXPECT_NEAR(crack - run.LastGaugeTickBefore(crack), level.Dwell, 0.05) << run.Dump();
    EXPECT_EQ(run.Count("show", "type", "LevelCompletedMenu"), 1) << run.Dump();
    EXPECT_EQ(run.Count("show", "type", "LevelFailedMenu"), 0);
  }
}

TEST(Flow, EachLaterNeckLevelBreaksOnATooFarTurn) {
  for (const NeckLevel& level : NECK_LEVELS) {
    SCOPED_TRACE(level.Scene);
    Testing::TempDirectory data(std::string("flow-break-") + level.Scene);
    const Played run =
        Play(data, DragScript(level.Drag > 0 ? 500 : -500, 0.8), std::string("--scene ") + level.Scene);
    ExpectNoErrors(run);
    EXPECT_EQ(run.Count("crack"), 0) << run.Dump();
    EXPECT_EQ(run.Count("explosion", "bone", "FakeNeckBone"), 1) << run.Dump();
    EXPECT_EQ(run.Count("show", "type", "LevelFailedMenu"), 1) << run.Dump();
  }
}

// The arm levels, each loaded straight away. The drag carries the fake bone from where it floats
// onto its bed on the forearm, which switches the hammer on; the stick then sweeps the gauge in time
// with the swing (tools/levels/make_arm_levels.py says how), and a tap `Win` or `Lose` seconds after
// the drag lands on the middle of the green zone or on red.
struct ArmLevel {
  const char* Scene;
  double Win, Lose;  // seconds from the drag's end to the tap
};
constexpr ArmLevel ARM_LEVELS[] = {
    {"Arm_1", 0.9, 1.75},
    {"Arm_2", 1.05, 0.8},
    {"Arm_3", 0.33, 0.53},
    {"Arm_4", 0.8, 0.62},
};
// The bone floats at (150, 534) on the 540x960 screen and its bed lies at (278, 440); the placement
// hint's grace second is over when the drag starts.
constexpr const char* ARM_PLACEMENT = "wait 0.6\ndrag 150 534 278 440 0.5\n";

// The placement and a tap `afterDrag` seconds after it.
std::string PlaceAndTap(double afterDrag) {
  return std::string(ARM_PLACEMENT) + "wait " + std::to_string(afterDrag) + "\ntap 270 650\n";
}

std::string TapScript(double afterDrag, double waitAfter) {
  return std::string(START_LEVEL) + PlaceAndTap(afterDrag) + "wait " + std::to_string(waitAfter) + "\n";
}

// The placement's cut, which switches the hammer on; the only cut of a won arm level.
void ExpectPlaced(const Played& run) {
  const std::vector<Json> cuts = run.Events("camera");
  ASSERT_FALSE(cuts.empty()) << run.Dump();
  EXPECT_EQ(cuts[0].value("location", ""), "CrackCameraLocation");
  EXPECT_EQ(run.Count("show", "type", "TapToDoStuffTutorial"), 1) << "the tap hint comes with the hammer";
}

TEST(Flow, EachArmLevelIsWonByATapOnGreen) {
  for (const ArmLevel& level : ARM_LEVELS) {
    SCOPED_TRACE(level.Scene);
    Testing::TempDirectory data(std::string("flow-arm-win-") + level.Scene);
    const Played run = Play(data, TapScript(level.Win, 4), std::string("--scene ") + level.Scene);
    ExpectNoErrors(run);
    ExpectPlaced(run);
    EXPECT_EQ(run.Count("camera"), 1) << "no cut on a good tap";
    const std::vector<Json> strikes = run.Events("hammer", "phase", "strike");
    const std::vector<Json> landings = run.Events("hammer", "phase", "landed");
    ASSERT_EQ(strikes.size(), 1u) << run.Dump();
    ASSERT_EQ(landings.size(), 1u) << run.Dump();
    EXPECT_EQ(strikes[0].value("score", 0), 1);
    const double strike = strikes[0].value("t", -1.0);
    EXPECT_NEAR(strike - run.FirstTime("click", "name", "TapSurface"), 0, 1e-6) << "judged at the tap";
    EXPECT_NEAR(landings[0].value("t", -1.0) - strike, 1.5, 0.02) << run.Dump();
    const std::vector<Json> coins = run.Events("coins");
    ASSERT_EQ(coins.size(), 1u) << run.Dump();
    EXPECT_NEAR(coins[0].value("t", -1.0) - strike, 1.5, 0.02) << "paid as the hammer lands";
    EXPECT_NEAR(run.FirstTime("show", "type", "LevelCompletedMenu") - strike, 3, 0.05) << run.Dump();
    EXPECT_EQ(run.Count("explosion"), 0);
    EXPECT_EQ(DumpSave(data, "configuration.dat").value("coins", int64_t{-1}),
              coins[0].value("total", int64_t{-2}));
  }
}

TEST(Flow, EachArmLevelBreaksOnATapOnRedOnTheBreaksTimeline) {
  for (const ArmLevel& level : ARM_LEVELS) {
    SCOPED_TRACE(level.Scene);
    Testing::TempDirectory data(std::string("flow-arm-lose-") + level.Scene);
    const Played run = Play(data, TapScript(level.Lose, 7), std::string("--scene ") + level.Scene);
    ExpectNoErrors(run);
    ExpectPlaced(run);
    const std::vector<Json> strikes = run.Events("hammer", "phase", "strike");
    ASSERT_EQ(strikes.size(), 1u) << run.Dump();
    EXPECT_EQ(strikes[0].value("score", 0), -1);
    const double strike = strikes[0].value("t", -1.0);
    const std::vector<Json> cuts = run.Events("camera");
    ASSERT_EQ(cuts.size(), 3u) << run.Dump();
    EXPECT_EQ(cuts[1].value("location", ""), "NearArmCameraLocation");
    EXPECT_NEAR(cuts[1].value("t", -1.0) - strike, 0, 1e-6) << "the cut to the arm at once";
    EXPECT_NEAR(run.FirstTime("hammer", "phase", "landed") - strike, 2.5, 0.02) << run.Dump();
    EXPECT_NEAR(run.FirstTime("explosion", "bone", "FakeArmBone") - strike, 2.5, 0.02) << run.Dump();
    EXPECT_EQ(cuts[2].value("location", ""), "NormalCameraLocation");
    EXPECT_NEAR(cuts[2].value("t", -1.0) - strike, 4.5, 0.02) << "back at 4.5 s";
    EXPECT_NEAR(run.FirstTime("show", "type", "LevelFailedMenu") - strike, 6, 0.05) << run.Dump();
    EXPECT_EQ(run.Count("coins"), 0) << "a broken arm pays nothing";
  }
}

// A tap over the grey part of Arm_1's gauge (0.3 s after the drag) is a miss: the hammer swings on,
// and a tap on green 0.6 s later still mends the arm.
TEST(Flow, AMissOnAnArmLevelLetsTheHammerSwingOn) {
  Testing::TempDirectory data("flow-arm-miss");
  const Played run = Play(data,
                          std::string(START_LEVEL) + ARM_PLACEMENT + "wait 0.3\ntap 270 650\nwait 0.6\n" +
                              "tap 270 650\nwait 4\n",
                          "--scene Arm_1");
  ExpectNoErrors(run);
  const std::vector<Json> taps = run.Events("click", "name", "TapSurface");
  ASSERT_EQ(taps.size(), 2u) << run.Dump();
  const std::vector<Json> strikes = run.Events("hammer", "phase", "strike");
  ASSERT_EQ(strikes.size(), 1u) << run.Dump();
  EXPECT_EQ(strikes[0].value("score", 0), 1);
  EXPECT_EQ(strikes[0].value("frame", -1), taps[1].value("frame", -2)) << "the second tap strikes";
  EXPECT_EQ(run.Count("show", "type", "LevelCompletedMenu"), 1);
}

// The spine levels, each loaded straight away. The player first drags the hands up the middle of the
// screen onto the glowing spot (their box stops them there), the camera cuts closer and the press
// surface shows; then a downward drag presses the spine. A steady press of v px/s holds a depth of
// about v * SpineMoveSpeed / (30 * SpineMoveReturnLerpModifier) (tools/levels/make_spine_levels.py
// makes the levels and says how); `Press` holds each level's stick in its best zone. A press of
// 1400 px/s goes past the allowed depth within a few frames and breaks the spine at once.
struct SpineLevel {
  const char* Scene;
  int Press;       // px/s, downward
  double Seconds;  // long enough to settle in the best zone and stay for the dwell
  double Dwell;
};
constexpr SpineLevel SPINE_LEVELS[] = {
    {"Spine_1", 60, 6.5, 3},
    {"Spine_2", 75, 5.5, 2.5},
    {"Spine_3", 45, 6, 2},
    {"Spine_4", 90, 4.5, 1.5},
};
constexpr int PRESS_TOP = 780;  // just under the top bar of the 540x960 screen

// After the start: the hands put in place, the camera's cut to the press view, then the press.
std::string PlaceAndPress(int pxPerSecond, double seconds) {
  const int end = PRESS_TOP - static_cast<int>(pxPerSecond * seconds);
  return "drag 270 250 270 750 1\n"
         "wait 1.5\n"
         "drag 270 " +
         std::to_string(PRESS_TOP) + " 270 " + std::to_string(end) + " " + std::to_string(seconds) + "\n";
}

std::string PressScript(int pxPerSecond, double seconds) {
  return std::string(START_LEVEL) + PlaceAndPress(pxPerSecond, seconds) + "wait 6\n";
}

TEST(Flow, EachSpineLevelIsWonByItsSteadyPressAfterPlacingTheHands) {
  for (const SpineLevel& level : SPINE_LEVELS) {
    SCOPED_TRACE(level.Scene);
    EXPECT_GT(PRESS_TOP - level.Press * level.Seconds, 0) << "the press stays on the screen";
    Testing::TempDirectory data(std::string("flow-press-") + level.Scene);
    const Played run =
        Play(data, PressScript(level.Press, level.Seconds), std::string("--scene ") + level.Scene);
    ExpectNoErrors(run);
    const std::vector<Json> scenes = run.Events("scene");
    ASSERT_GE(scenes.size(), 2u) << run.Dump();
    EXPECT_EQ(scenes[1].value("name", ""), level.Scene) << "played after the first scene";
    const std::vector<Json> cuts = run.Events("camera");
    ASSERT_EQ(cuts.size(), 1u) << run.Dump();
    EXPECT_EQ(cuts[0].value("location", ""), "PressCameraLocation") << "the hands met the spot";
    EXPECT_LT(cuts[0].value("t", 99.0), run.FirstTime("click", "name", "startLevelButton") + 1.5);
    const std::vector<Json> cracks = run.Events("crack");
    ASSERT_EQ(cracks.size(), 1u) << run.Dump();
    EXPECT_EQ(cracks[0].value("score", 0), 2) << "the best zone";
    const double crack = cracks[0].value("t", -1.0);
    EXPECT_NEAR(crack - run.LastGaugeTickBefore(crack), level.Dwell, 0.05) << run.Dump();
    EXPECT_NEAR(run.FirstTime("show", "type", "LevelCompletedMenu") - crack, 3, 0.05) << run.Dump();
    EXPECT_EQ(run.Count("show", "type", "LevelFailedMenu"), 0);
    const std::vector<Json> coins = run.Events("coins");
    ASSERT_EQ(coins.size(), 1u) << run.Dump();
    EXPECT_EQ(DumpSave(data, "configuration.dat").value("coins", int64_t{-1}),
              coins[0].value("total", int64_t{-2}));
  }
}

TEST(Flow, EachSpineLevelBreaksOnAFastPressOnTheBreaksTimeline) {
  for (const SpineLevel& level : SPINE_LEVELS) {
    SCOPED_TRACE(level.Scene);
    Testing::TempDirectory data(std::string("flow-crush-") + level.Scene);
    const Played run = Play(data, PressScript(1400, 0.5), std::string("--scene ") + level.Scene);
    ExpectNoErrors(run);
    EXPECT_EQ(run.Count("crack"), 0) << "no dwell: the depth itself breaks the spine";
    const std::vector<Json> cuts = run.Events("camera");
    ASSERT_EQ(cuts.size(), 3u) << run.Dump();
    EXPECT_EQ(cuts[1].value("location", ""), "SpineCameraLocation");
    EXPECT_EQ(cuts[2].value("location", ""), "PressCameraLocation") << "back to the press view";
    const double broke = cuts[1].value("t", -1.0);
    EXPECT_NEAR(run.FirstTime("explosion", "bone", "FakeSpineBone") - broke, 1, 0.02) << run.Dump();
    EXPECT_NEAR(cuts[2].value("t", -1.0) - broke, 3, 0.02);
    EXPECT_NEAR(run.FirstTime("show", "type", "LevelFailedMenu") - broke, 5, 0.05) << run.Dump();
    EXPECT_EQ(run.Count("coins"), 0) << "a broken spine pays nothing";
    EXPECT_EQ(DumpSave(data, "levels.dat").value("passedLevels", Json::array()).size(), 0u);
  }
}

// The script lines that win each level after its start click, by level ID: every level of the gallery
// configuration needs its entry here for the run of levels in a row below, which waits 8 s after the
// lines for the next level; so the crack must come no later than 3 s after the lines end.
const std::map<std::string, std::string>& WinningLines() {
  static const std::map<std::string, std::string> lines = [] {
    std::map<std::string, std::string> byLevel = {{"Level_1", SteadyDrag(55, 5.8)}};
    for (const NeckLevel& level : NECK_LEVELS)
      byLevel[level.Scene] = SteadyDrag(level.Drag, level.Seconds);
    for (const ArmLevel& level : ARM_LEVELS)
      byLevel[level.Scene] = PlaceAndTap(level.Win);
    for (const SpineLevel& level : SPINE_LEVELS)
      byLevel[level.Scene] = PlaceAndPress(level.Press, level.Seconds);
    return byLevel;
  }();
  return lines;
}

// The gallery configuration the game installs: the named one when the content has it, else the
// default.
Json GalleryConfiguration() {
  const std::filesystem::path resources = Testing::TestWorld::ProjectContent() / "resources";
  std::filesystem::path file = resources / "GalleryConfiguration.json";
  if (!std::filesystem::exists(file)) file = resources / "Default Gallery Config.json";
  std::ifstream in(file);
  return Json::parse(in, nullptr, false)["fields"];
}

// A returning player goes on where the save file says: the game boots the build list's first scene
// and then loads the saved level in its place.
TEST(Flow, ARestartedGameGoesOnWithTheSavedLevel) {
  Testing::TempDirectory data("flow-resume");
  const Played first = Play(data, std::string(START_LEVEL) + WinningLines().at("Level_1") + "wait 8\n");
  ASSERT_EQ(first.Count("scene", "name", SECOND_LEVEL), 1) << first.Dump();
  const Played again = Play(data, "wait 0.5\n");
  ExpectNoErrors(again);
  const std::vector<Json> scenes = again.Events("scene");
  ASSERT_FALSE(scenes.empty()) << again.Dump();
  EXPECT_EQ(scenes.back().value("name", ""), SECOND_LEVEL) << again.Dump();
}

// Twelve levels won one after the other in one run, each moving on to the next by itself. Nothing in
// the game submits scores, so the level list never counts as completed and the order stays the
// list's, starting again after its end; the trace shows which scene each move loaded.
TEST(Flow, TwelveLevelsInARowArePaidSavedAndReported) {
  constexpr int LEVELS = 12;
  const Json configuration = GalleryConfiguration();
  std::vector<std::string> order;
  for (const Json& level : configuration.value("m_levels", Json::array()))
    order.push_back(level.value("ID", ""));
  ASSERT_FALSE(order.empty()) << configuration.dump();
  const auto levelAt = [&order](int k) { return order[static_cast<size_t>(k) % order.size()]; };

  std::string script;
  std::vector<std::string> progression;
  for (int k = 0; k < LEVELS; ++k) {
    const auto win = WinningLines().find(levelAt(k));
    ASSERT_NE(win, WinningLines().end()) << levelAt(k) << " has no winning lines in WinningLines()";
    // The completed menu shows 3 s after the crack and moves on a second later.
    script += std::string(START_LEVEL) + win->second + "wait 8\n";
    const std::string n = std::to_string(k + 1);
    progression.push_back("Start:Level_" + n + "_started");
    progression.push_back("Complete:Level_" + n + "_completed");
  }
  Testing::TempDirectory data("flow-twelve");
  const Played run = Play(data, script);
  ExpectNoErrors(run);

  std::vector<std::string> loaded, expected;
  for (const Json& scene : run.Events("scene"))
    loaded.push_back(scene.value("name", ""));
  for (int k = 0; k <= LEVELS; ++k)  // the game boots the first level; the last move loads one more
    expected.push_back(levelAt(k));
  EXPECT_EQ(loaded, expected) << "the build list's first scene must be the gallery's first level";

  std::vector<std::string> reported;
  for (const Json& e : run.Events("analytics", "category", "progression"))
    reported.push_back(e.value("id", ""));
  EXPECT_EQ(reported, progression);

  const std::vector<Json> coins = run.Events("coins");
  ASSERT_EQ(coins.size(), static_cast<size_t>(LEVELS)) << run.Dump();
  int64_t balance = 0;
  for (const Json& e : coins) {
    const int64_t paid = e.value("total", int64_t{0}) - balance;
    EXPECT_GE(paid, 50);
    EXPECT_LE(paid, 149);
    balance += paid;
  }
  EXPECT_EQ(DumpSave(data, "configuration.dat").value("coins", int64_t{-1}), balance);

  const Json levels = DumpSave(data, "levels.dat");
  const int checkpoints = std::max(1, configuration.value("CheckpointsPerLevel", 0));
  EXPECT_EQ(levels.value("totalPlayedLevelCount", -1), LEVELS) << levels.dump();
  EXPECT_EQ(levels.value("activeLevelID", ""), levelAt(LEVELS));
  EXPECT_EQ(levels.value("activeLevelIndex", -1), LEVELS % static_cast<int>(order.size()));
  EXPECT_EQ(levels.value("checkpoint", -1), LEVELS % checkpoints);
  EXPECT_EQ(levels.value("stage", -1), LEVELS / checkpoints);
  EXPECT_TRUE(levels.value("passedLevels", Json::array()).empty()) << "no level submits a score";
}

TEST(Flow, TheSettingsTogglesAreStored) {
  Testing::TempDirectory data("flow-settings");
  const Played run = Play(data,
                          "wait 0.5\n"
                          "click settingsButton\n"
                          "wait 0.4\n"
                          "click settingsSoundButton\n"
                          "click settingsVibrationButton\n"
                          "wait 0.2\n");
  ExpectNoErrors(run);
  std::ifstream in(data.Path() / "settings.json");
  const Json settings = Json::parse(in, nullptr, false);
  EXPECT_EQ(settings["ints"].value("AudioEnabled", -1), 0) << settings.dump();
  EXPECT_EQ(settings["ints"].value("VibrationEnabled", -1), 0) << settings.dump();
  EXPECT_EQ(run.Count("settings"), 3) << "at start-up, then once per toggle";
}

TEST(Flow, TheLevelListOpensAndClosesBackToTheMainMenu) {
  Testing::TempDirectory data("flow-gallery");
  const Played run = Play(data,
                          "wait 0.5\n"
                          "click galleryButton\n"
                          "wait 0.6\n"
                          "click closeButton\n"
                          "wait 0.6\n"
                          "click galleryButton\n"
                          "wait 0.6\n"
                          "back\n"
                          "wait 0.6\n");
  ExpectNoErrors(run);
  EXPECT_EQ(run.Count("show", "type", "GalleryMenu"), 2) << run.Dump();
  EXPECT_EQ(run.Count("hide", "type", "GalleryMenu"), 2) << "the close button, then the back key";
  EXPECT_EQ(run.Count("show", "type", "MainMenu"), 3);
  EXPECT_EQ(run.Count("analytics", "id", "open_menu:menu_gallery"), 2);
}

// Screens that no flow of this game reaches can be shown by a script, to be looked at.
TEST(Flow, AScriptShowsAnElementNoFlowReaches) {
  Testing::TempDirectory data("flow-show");
  const Played run = Play(data,
                          "wait 0.5\n"
                          "show BonusLevelRewardMenu\n"
                          "wait 2\n");
  ExpectNoErrors(run);
  EXPECT_EQ(run.Count("show", "type", "BonusLevelRewardMenu"), 1) << run.Dump();
  const Played unknown = Play(data, "show Bonus\n");
  EXPECT_NE(unknown.Status, 0);
  EXPECT_EQ(unknown.Count("log", "kind", "error"), 1) << unknown.Dump();
}

// Purchases in the shop: the first coin-priced cell of the skins tab, then a random unlock of the
// gowns tab, on a balance of 1000 coins; then the shop closes back to the main menu. The screen is
// 540x960: the tabs and cells are copies with one name each, so they are tapped by place.
TEST(Flow, TheShopSellsAnItemAndARandomUnlockAndSavesThem) {
  Testing::TempDirectory data("flow-shop");
  const auto record = Engine::Nrbf::WriteRecord(KelTemplateNamespace::ShopSaveData{.Coins = 1000}.ToRecord());
  Testing::WriteFile(data.Path() / "configuration.dat",
                     std::string(reinterpret_cast<const char*>(record.data()), record.size()));
  const Played run = Play(data,
                          "wait 0.5\n"
                          "click shopButton\n"
                          "wait 0.8\n"
                          "tap 270 328\n"  // the skins tab's second cell
                          "wait 0.3\n"
                          "click buyButton\n"
                          "wait 2\n"       // the rank bar fills, and the screen takes no taps until it has
                          "tap 443 462\n"  // the gowns tab: random unlocks
                          "wait 0.5\n"
                          "click buyButton\n"
                          "wait 8\n"  // the highlight hops over the locked cells, slowing down
                          "click closeButton\n"
                          "wait 0.8\n");
  ExpectNoErrors(run);
  std::vector<std::string> bought;
  for (const Json& e : run.Events("analytics")) {
    const std::string id = e.value("id", "");
    if (id.rfind("shop:buy_", 0) != 0) continue;
    // The event names the item asset ("Skin Tan"); the save file keeps its ID ("skin_tan").
    std::string item = id.substr(id.rfind(':') + 1);
    std::transform(item.begin(), item.end(), item.begin(),
                   [](char c) { return c == ' ' ? '_' : std::tolower(c); });
    bought.push_back(item);
  }
  ASSERT_EQ(bought.size(), 2u) << run.Dump();
  EXPECT_EQ(bought[0].rfind("skin_", 0), 0u) << bought[0];
  EXPECT_EQ(bought[1].rfind("gown_", 0), 0u) << bought[1];
  const std::vector<Json> balance = run.Events("coins");
  ASSERT_EQ(balance.size(), 2u) << run.Dump();
  EXPECT_LT(balance[1].value("total", int64_t{-1}), balance[0].value("total", int64_t{-1}));
  EXPECT_LT(balance[0].value("total", int64_t{-1}), 1000);
  EXPECT_EQ(run.Count("haptic", "kind", "Success"), 2) << "a purchase and the end of the random unlock";
  EXPECT_GE(run.Count("haptic", "kind", "Selection"), 15) << "one per hop, at least fifteen";
  EXPECT_EQ(run.Count("hide", "type", "ShopMenu"), 1);
  EXPECT_EQ(run.Count("show", "type", "MainMenu"), 2);

  const Json saved = DumpSave(data, "configuration.dat");
  EXPECT_EQ(saved.value("coins", int64_t{-1}), balance[1].value("total", int64_t{-2}));
  const std::vector<std::string> owned = saved.value("unlockedItems", std::vector<std::string>{});
  for (const std::string& id : bought)
    EXPECT_NE(std::find(owned.begin(), owned.end(), id), owned.end()) << id << " in " << saved.dump();
  const std::vector<std::string> worn = saved.value("equippedItems", std::vector<std::string>{});
  for (const std::string& id : bought)
    EXPECT_NE(std::find(worn.begin(), worn.end(), id), worn.end())
        << "bought items are worn: " << saved.dump();
}

}  // namespace
