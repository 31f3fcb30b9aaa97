// The soak mode: its memory judgement, its command line, and short runs of the real game that pass
// and that fail on a logged exception.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/MemoryTrend.h"
#include "app/Options.h"
#include "tests/app/GameRun.h"
#include "tests/support/TestWorld.h"

namespace {

using App::MemoryTrend;

constexpr uint64_t MIB = 1 << 20;

// 100 samples a frame apart of a base of 50 MiB, `shape` giving the bytes above it at sample i.
template <class Shape>
MemoryTrend Samples(Shape shape) {
  MemoryTrend trend;
  for (uint64_t i = 0; i < 100; ++i)
    trend.Add(i, 50 * MIB + shape(i));
  return trend;
}

TEST(SoakMemory, ASteadyRiseIsToldFromBurstsAndAFillingCache) {
  struct Case {
    const char* What;
    MemoryTrend Trend;
    MemoryTrend::Verdict Expected;
  };
  const Case cases[] = {
      {"flat with noise", Samples([](uint64_t i) { return (i * 7919 % 13) * 40000; }),
       MemoryTrend::Verdict::Steady},
      {"a leak of 64 KiB a sample", Samples([](uint64_t i) { return i * 64 * 1024; }),
       MemoryTrend::Verdict::Rising},
      {"a leak under bursts every third sample",
       Samples([](uint64_t i) { return i * 64 * 1024 + (i % 3 == 0 ? 20 * MIB : 0); }),
       MemoryTrend::Verdict::Rising},
      {"bursts on a flat floor", Samples([](uint64_t i) { return i % 3 == 0 ? 20 * MIB : 0; }),
       MemoryTrend::Verdict::Steady},
      {"a cache that fills once", Samples([](uint64_t i) { return i < 40 ? i * MIB / 4 : 10 * MIB; }),
       MemoryTrend::Verdict::Steady},
      {"a rise too small to matter", Samples([](uint64_t i) { return i * 1024; }),
       MemoryTrend::Verdict::Steady},
  };
  for (const Case& c : cases) {
    std::string detail;
    EXPECT_EQ(c.Trend.Judge(0, detail), c.Expected) << c.What << ": " << detail;
  }
}

TEST(SoakMemory, OnlyTheSamplesAfterTheWarmUpCount) {
  // Rising during the warm-up, flat after it.
  const MemoryTrend trend = Samples([](uint64_t i) { return std::min<uint64_t>(i, 70) * MIB; });
  std::string detail;
  EXPECT_EQ(trend.Judge(0, detail), MemoryTrend::Verdict::Rising) << detail;
  EXPECT_EQ(trend.Judge(70, detail), MemoryTrend::Verdict::Steady) << detail;
  EXPECT_EQ(trend.Judge(95, detail), MemoryTrend::Verdict::TooFewSamples) << detail;
}

TEST(SoakOptions, TheSoakIsHeadlessForItsLengthAndTakesNoScript) {
  std::vector<const char*> args = {"kelgame", "--soak", "500", "--frames", "9"};
  std::string error;
  const auto o = App::ParseOptions(static_cast<int>(args.size()), args.data(), error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->Headless);
  EXPECT_EQ(o->Soak, 500);
  EXPECT_EQ(o->Frames, 500) << "the soak's length wins";
  for (const std::vector<const char*>& bad :
       std::vector<std::vector<const char*>>{{"kelgame", "--soak", "0"},
                                             {"kelgame", "--soak", "x"},
                                             {"kelgame", "--soak", "5", "--script", "a.txt"}}) {
    EXPECT_FALSE(App::ParseOptions(static_cast<int>(bad.size()), bad.data(), error)) << bad.back();
    EXPECT_FALSE(error.empty());
  }
}

// A minute of play, with a move on from the first level.
TEST(SoakRun, AShortRunPassesAndSumsUp) {
  Testing::TempDirectory data("soak-pass");
  int status = 0;
  const std::string out = Testing::RunGame("--soak 3600 --seed 3 --data-dir " + data.Path().string(), status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.rfind("soak: ok frames=3600 ", 0), 0u) << out;
  EXPECT_NE(out.find(" Level_1=1/"), std::string::npos) << out;
  EXPECT_NE(out.find(" Arm_1=1/"), std::string::npos) << out;  // the gallery's second level
}

TEST(SoakRun, ALoggedExceptionFailsTheRunWithItsReason) {
  Testing::TempDirectory data("soak-fail");
  // The game logs the exception of an unreadable save and goes on with a fresh record.
  Testing::WriteFile(data.Path() / "levels.dat", "not a save file");
  int status = 0;
  const std::string out =
      Testing::RunGame("--soak 600 --data-dir " + data.Path().string(), status, /*withLog=*/true);
  EXPECT_NE(status, 0) << out;
  EXPECT_NE(out.find("soak: FAILED"), std::string::npos) << out;
  EXPECT_NE(out.find("the soak run failed at frame"), std::string::npos) << out;
  EXPECT_NE(out.find("logged exception"), std::string::npos) << out;
}

}  // namespace
