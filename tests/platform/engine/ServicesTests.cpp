// Random numbers, haptics, the trace, the log and the display.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/services/Display.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "platform/services/MemoryUse.h"
#include "platform/services/Random.h"
#include "platform/services/Trace.h"

namespace Engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The whole 64-draw sequences are compared, so a and b must agree at every position, while c
// passes as long as one draw differs.
TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  RandomSource a(42), b(42), c(43);
  std::vector<uint32_t> first, second, other;
  for (int i = 0; i < 64; ++i) {
    first.push_back(a.NextU32());
    second.push_back(b.NextU32());
    other.push_back(c.NextU32());
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  // The source has already given 64 draws here, so matching first[0] shows that Seed discards the
  // position reached as well as setting the seed.
  a.Seed(42);
  EXPECT_EQ(a.NextU32(), first[0]) << "reseeding starts the sequence again";
}

TEST(RandomTest, TheWorldsSourceIsSeededFromItsOptions) {
  RandomSource expected(7);
  // The two sources are compared draw by draw, so a draw taken from the world's source before the
  // loop would shift its sequence and fail the test.
  Testing::TestWorld w({.Seed = 7});
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Random::Range(0, 1000), expected.Range(0, 1000));
  // Comparing addresses shows that the static functions use the world's own source, not an equal
  // copy of it.
  EXPECT_EQ(&Random::Source(), &w.World().GetRandom());
}

TEST(RandomTest, IntRangeIncludesTheLowerBoundAndExcludesTheUpper) {
  RandomSource r(1);
  std::set<int> seen;
  // With four possible values, 2000 draws make a missing one practically impossible, and the fixed
  // seed makes the result repeatable.
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
  }
  EXPECT_THAT(seen, ElementsAre(3, 4, 5, 6));
  for (int i = 0; i < 200; ++i) {
    const int v = r.Range(-5, -2);
    ASSERT_TRUE(v >= -5 && v < -2) << v;
  }
  EXPECT_EQ(r.Range(5, 6), 5);
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its lower bound";
  // Reversed bounds are not swapped: the first argument comes back, so the result is 5 and not 2.
  EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(RandomTest, FloatRangeAndValueStayWithinBothBounds) {
  RandomSource r(3);
  double sum = 0;
  // Each starts at the opposite end of the range, so the first draws can only pull them towards
  // the true extremes.
  float lowest = 1, highest = 0;
  constexpr int DRAWS = 4000;
  for (int i = 0; i < DRAWS; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    lowest = std::fmin(lowest, v);
    highest = std::fmax(highest, v);
    // The float overload may return its upper bound, unlike the int one, hence ASSERT_LE below.
    const float f = r.Range(-1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
  }
  // The mean of 4000 uniform draws strays from 0.5 by about 0.005, so the 0.05 tolerance catches a
  // skewed source without depending on luck.
  EXPECT_NEAR(sum / DRAWS, 0.5, 0.05);
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(highest, 0.99f);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, InsideUnitCircleFillsTheDisc) {
  RandomSource r(5);
  int quadrants[4] = {};
  int inner = 0;
  for (int i = 0; i < 1000; ++i) {
    const Vector2 p = r.InsideUnitCircle();
    ASSERT_LE(p.Magnitude(), 1.0f + 1e-6f);
    // The signs of x and y form an index from 0 to 3: (-0.3, 0.4) gives 1 + 0 = 1 and (0.3, -0.4)
    // gives 0 + 2 = 2.
    ++quadrants[(p.x >= 0 ? 0 : 1) + (p.y >= 0 ? 0 : 2)];
    // The comparison adds 1 or 0. The disc of radius 0.5 has a quarter of the full area, so an
    // even spread puts about 250 of the 1000 points in it, as in each quadrant; both limits of 150
    // leave room for chance.
    inner += p.Magnitude() < 0.5f;
  }
  for (const int q : quadrants)
    EXPECT_GT(q, 150);
  EXPECT_GT(inner, 150) << "spread over the area, not only the rim";
}

// Every test gets a fresh world, so its trace, log and settings hold nothing from another test.
// HapticKinds reads the played kinds back from the trace in the order they were written.
class HapticsTest : public ::testing::Test {
 protected:
  Haptics& H() { return w.World().GetHaptics(); }
  std::vector<std::string> HapticKinds() const {
    std::vector<std::string> kinds;
    for (const auto& e : w.TraceEvents("haptic"))
      kinds.push_back(e["kind"]);
    return kinds;
  }
  Testing::TestWorld w;
};

TEST_F(HapticsTest, EveryKindByNumberGoesToTheTrace) {
  // This ties the numbers 0 to 8 to the kinds' names, so reordering the enumerators breaks callers
  // that play by number, and this test with them.
  for (int kind = 0; kind <= 8; ++kind)
    H().Play(kind);
  EXPECT_THAT(HapticKinds(), ElementsAre("Selection", "Success", "Warning", "Failure", "LightImpact",
                                         "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact"));
  EXPECT_EQ(&Haptics::Current(), &H());
}

TEST_F(HapticsTest, APlayIsOneTraceLineWithItsKind) {
  w.Step(2);
  H().Play(HapticKind::Selection);
  const auto events = w.TraceEvents("haptic");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["ev"], "haptic");
  EXPECT_EQ(events[0]["kind"], "Selection");
  EXPECT_EQ(events[0]["frame"], 2);
  EXPECT_EQ(events[0].size(), 4u) << events[0].dump() << ": frame, t, ev and kind";
}

TEST_F(HapticsTest, UnknownKindNumbersAreIgnoredWithAWarning) {
  int played = 0;
  H().SetBackend([&played](HapticKind) { ++played; });
  // -1 and 9 lie just outside the two ends of the valid range 0 to 8.
  H().Play(-1);
  H().Play(9);
  EXPECT_THAT(HapticKinds(), IsEmpty());
  EXPECT_EQ(played, 0);
  EXPECT_EQ(w.CountLogs(LogKind::Warning), 2) << w.LogText();
}

TEST_F(HapticsTest, TheBackendGetsEveryPlay) {
  std::vector<HapticKind> played;
  H().SetBackend([&played](HapticKind kind) { played.push_back(kind); });
  H().Play(HapticKind::HeavyImpact);
  // The overload taking a number reaches the same backend: 1 arrives as Success, after the impact
  // played first.
  H().Play(1);
  EXPECT_THAT(played, ElementsAre(HapticKind::HeavyImpact, HapticKind::Success));
}

TEST_F(HapticsTest, NothingPlaysWhileVibrationIsOff) {
  int played = 0;
  H().SetBackend([&played](HapticKind) { ++played; });
  EXPECT_TRUE(H().VibrationEnabled()) << "on by default";
  H().SetVibrationEnabled(false);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(w.World().GetSettings().GetInt(Haptics::VIBRATION_ENABLED_KEY, -1), 0);
  H().Play(HapticKind::Success);
  EXPECT_THAT(HapticKinds(), IsEmpty());
  EXPECT_EQ(played, 0);

  w.World().GetSettings().SetInt(Haptics::VIBRATION_ENABLED_KEY, 1);  // the flag lives in the store
  // The flag was changed behind the haptics' back, so this holds only if it is read from the
  // settings on each query and not cached.
  EXPECT_TRUE(H().VibrationEnabled());
  H().Play(HapticKind::Success);
  EXPECT_THAT(HapticKinds(), ElementsAre("Success"));
  EXPECT_EQ(played, 1);
}

TEST(HapticPatternTest, TheKindsFeelAsTheirNamesSay) {
  // The bound relies on SoftImpact being the last kind; one added after it would go unchecked
  // until the bound moves.
  for (int kind = 0; kind <= static_cast<int>(HapticKind::SoftImpact); ++kind) {
    const HapticPattern pattern = HapticPatternOf(static_cast<HapticKind>(kind));
    EXPECT_GT(pattern.Strength, 0) << kind;
    EXPECT_LE(pattern.Strength, 1) << kind;
    EXPECT_GT(pattern.Milliseconds, 0) << kind;
    EXPECT_LE(pattern.Milliseconds, 500) << kind << ": a haptic is a moment, not a buzz";
  }
  // Pairs of (lighter, heavier): the heavier is at least as strong and as long, and more of one.
  const std::pair<HapticKind, HapticKind> ranked[] = {
      {HapticKind::Selection, HapticKind::Success},
      {HapticKind::Success, HapticKind::Warning},
      {HapticKind::Warning, HapticKind::Failure},
      {HapticKind::Selection, HapticKind::LightImpact},
      {HapticKind::LightImpact, HapticKind::MediumImpact},
      {HapticKind::MediumImpact, HapticKind::HeavyImpact},
      {HapticKind::SoftImpact, HapticKind::HeavyImpact},
  };
  for (const auto& [lighter, heavier] : ranked) {
    const HapticPattern a = HapticPatternOf(lighter), b = HapticPatternOf(heavier);
    EXPECT_LE(a.Strength, b.Strength) << HapticKindName(lighter) << " < " << HapticKindName(heavier);
    EXPECT_LE(a.Milliseconds, b.Milliseconds) << HapticKindName(lighter) << " < " << HapticKindName(heavier);
    // The two checks above also pass for equal patterns; this one demands a strict difference in
    // strength or length.
    EXPECT_TRUE(a.Strength < b.Strength || a.Milliseconds < b.Milliseconds) << HapticKindName(heavier);
  }
  // The two textures of an impact: rigid is hard and brief, soft is gentle and drawn out.
  const HapticPattern rigid = HapticPatternOf(HapticKind::RigidImpact),
                      soft = HapticPatternOf(HapticKind::SoftImpact);
  EXPECT_GT(rigid.Strength, soft.Strength);
  EXPECT_LT(rigid.Milliseconds, soft.Milliseconds);
}

TEST(HapticsStoreTest, TheVibrationFlagIsSavedWithTheSettings) {
  EngineTests::TempDir data("haptics");
  {
    // The inner scope destroys the first world before the next one opens the same directory, so
    // the flag can only arrive through the saved file.
    Testing::TestWorld w({.DataDirectory = data.Path()});
    w.World().GetHaptics().SetVibrationEnabled(false);
    w.World().GetSettings().Save();
  }
  Testing::TestWorld next({.DataDirectory = data.Path()});
  EXPECT_FALSE(next.World().GetHaptics().VibrationEnabled());
  next.World().GetHaptics().Play(HapticKind::Warning);
  EXPECT_TRUE(next.TraceEvents("haptic").empty());
}

TEST(HapticsStoreTest, ChangingTheVibrationSwitchSavesTheSettingsAtOnce) {
  EngineTests::TempDir data("haptics-switch");
  // Off comes first because vibration is on by default. Both passes share the directory, so the
  // second must overwrite the saved false and cannot succeed on the default alone.
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "switched on" : "switched off");
    {
      Testing::TestWorld w({.DataDirectory = data.Path()});
      // Captures from the world's start are dropped, so the count below covers just this change.
      // Save is not called here, unlike in the test above.
      w.ClearCaptures();
      w.World().GetHaptics().SetVibrationEnabled(enabled);
      EXPECT_EQ(w.TraceEvents("settings").size(), 1u) << "one save per change";
    }
    Testing::TestWorld next({.DataDirectory = data.Path()});
    EXPECT_EQ(next.World().GetHaptics().VibrationEnabled(), enabled);
  }
}

TEST(TraceTest, EachLineCarriesFrameTimeKindAndFields) {
  Testing::TestWorld w;
  w.Step(3);
  w.World().GetTrace().Write("probe", {{"int", 5},
                                       {"text", "quote \" backslash \\ newline \n tab \t bell \x07"},
                                       {"flag", true},
                                       {"none", nullptr},
                                       {"half", 0.5},
                                       {"single", 0.25f}});
  const auto events = w.TraceEvents("probe");
  ASSERT_EQ(events.size(), 1u);
  const auto& e = events[0];
  EXPECT_EQ(e["frame"], 3);
  // Three steps of 1/60 second make 0.05; the tolerance absorbs rounding in the written time.
  EXPECT_NEAR(e["t"].get<double>(), 3.0 / 60.0, 1e-5);
  EXPECT_EQ(e["int"], 5);
  // The quotes, backslashes and control characters must survive being escaped on writing and
  // parsed on reading.
  EXPECT_EQ(e["text"], "quote \" backslash \\ newline \n tab \t bell \x07");
  EXPECT_EQ(e["flag"], true);
  EXPECT_TRUE(e["none"].is_null());
  EXPECT_EQ(e["half"], 0.5);
  // 0.25 is exact in both float and double, so the widened value can be compared for equality.
  EXPECT_EQ(e["single"], 0.25);
}

TEST(TraceTest, LogLinesGoToTheTraceToo) {
  Testing::TestWorld w;
  Log::Error("the neck is stuck");
  Log::Info("hello");
  const auto events = w.TraceEvents("log");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["kind"], "error");
  EXPECT_EQ(events[0]["message"], "the neck is stuck");
  EXPECT_EQ(events[1]["kind"], "info");
}

TEST(LogTest, ListenersGetKindAndMessageUntilRemoved) {
  std::vector<std::string> heard;
  // The message is a view, so the listener copies it into a string before keeping it.
  const int id = Log::AddListener([&heard](LogKind kind, std::string_view message) {
    heard.push_back(std::string(LogKindName(kind)) + ": " + std::string(message));
  });
  Log::Info("a");
  Log::Warning("b");
  Log::Error("c");
  Log::Exception("d");
  Log::RemoveListener(id);
  Log::Info("not heard");
  EXPECT_THAT(heard, ElementsAre("info: a", "warning: b", "error: c", "exception: d"));
}

TEST(LogTest, AListenerThatLogsDoesNotRecurse) {
  int calls = 0;
  const int id = Log::AddListener([&calls](LogKind, std::string_view) {
    ++calls;
    // Were this message delivered to the listener that logs it, the calls would never end; the
    // count of 1 shows that it is not.
    Log::Error("from inside a listener");
  });
  Log::Info("once");
  // The listener holds a reference to the local calls, so it must be removed before the test
  // returns.
  Log::RemoveListener(id);
  EXPECT_EQ(calls, 1);
}

TEST(DisplayTest, TheSafeAreaFollowsTheSizeUntilSetExplicitly) {
  Testing::TestWorld w;
  Display& d = w.World().GetDisplay();
  EXPECT_EQ(&Display::Current(), &d);
  EXPECT_EQ(d.SleepTimeout(), Display::SYSTEM_SETTING);
  d.SetSize(720, 1280);
  EXPECT_EQ(d.Width(), 720);
  EXPECT_EQ(d.SafeArea(), Rect(0, 0, 720, 1280));
  d.SetSafeArea({0, 40, 720, 1200});
  d.SetSize(1080, 1920);
  // The explicit area stays exactly as set, although the screen has since grown to 1080x1920.
  EXPECT_EQ(d.SafeArea(), Rect(0, 40, 720, 1200));
  d.SetSleepTimeout(Display::NEVER_SLEEP);
  EXPECT_EQ(d.SleepTimeout(), Display::NEVER_SLEEP);
}

TEST(DisplayTest, SafeAreaInsetsFollowEverySizeAndReplaceAFixedArea) {
  Display d;
  // A fixed area is set first, so the insets must displace it for the sizes below to have any
  // effect.
  d.SetSafeArea({1, 2, 3, 4});
  d.SetSafeAreaInsets(10, 40, 20, 80);  // left, bottom, right, top
  struct Case {
    int Width, Height;
    Rect Safe;
  };
  // Insets are taken off each size: 540 - 10 - 20 = 510 wide and 960 - 40 - 80 = 840 high. For
  // 25x100 the results would be -5 and -20, which are clamped to 0 while the origin stays at (10,
  // 40).
  for (const Case& c : {Case{540, 960, Rect(10, 40, 510, 840)}, Case{1080, 1920, Rect(10, 40, 1050, 1800)},
                        Case{25, 100, Rect(10, 40, 0, 0)}}) {  // insets wider than the screen
    d.SetSize(c.Width, c.Height);
    EXPECT_EQ(d.SafeArea(), c.Safe) << c.Width << "x" << c.Height;
  }
}

}  // namespace
}  // namespace Engine

TEST(MemoryUseTest, MemoryInUseShowsInTheMeasure) {
  const Engine::MemoryUse before = Engine::CurrentMemoryUse();
  ASSERT_GT(before.ResidentBytes, 0u) << "Linux reports the resident set";
  // 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB.
  constexpr size_t BLOCK = 64u << 20;
  const std::unique_ptr<char[]> block(new char[BLOCK]);
  std::memset(block.get(), 1, BLOCK);  // touched, so the pages are resident
  const Engine::MemoryUse during = Engine::CurrentMemoryUse();
  // Just half the block is required, 32 MiB, which leaves room for other memory being released
  // between the two measurements. The block must still be alive when the second one is taken.
  EXPECT_GE(during.Measure(), before.Measure() + BLOCK / 2);
  EXPECT_EQ(during.HeapKnown, before.HeapKnown) << "known in sanitizer builds only";
}
