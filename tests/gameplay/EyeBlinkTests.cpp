// Eye blinks: random waits of 1.5 to 4 s of game time, a quick close and open that ends on the open
// weight, paused with the game, and a clean stop when switched off mid-blink.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "gameplay/EyeBlink.h"
#include "platform/loop/Time.h"

namespace CharacterTests {
namespace {

constexpr float FRAME = 1.0f / 60;
constexpr float OPEN = 20;  // the eye rests a little narrowed, so a blink must come back to 20, not 0

class Blink : public CharacterWorld {
 protected:
  Blink() {
    Load(
        Skin("Eye", 2, "[0, 20]") + "," +
        R"({"name": "Blinker", "components": [{"type": "EyeBlink", "fields": {"eye": {"ref": 2}, "BlendShapeIndex": 1}}]})");
  }
  float Lid() { return Weights("Eye")[1]; }

  struct Run {
    int First, Last;  // frames with the lid below the open weight
    float Deepest;
  };
  // Steps `seconds` and returns every blink seen, frame by frame.
  std::vector<Run> Record(float seconds) {
    std::vector<Run> runs;
    bool inBlink = false;
    const int frames = static_cast<int>(seconds * 60);
    for (int frame = 0; frame < frames; ++frame) {
      w.Step();
      const float lid = Lid();
      EXPECT_GE(lid, OPEN) << "frame " << frame;
      EXPECT_LE(lid, EyeBlink::CLOSED) << "frame " << frame;
      if (lid > OPEN) {
        if (!inBlink) runs.push_back({frame, frame, lid});
        runs.back().Last = frame;
        runs.back().Deepest = std::max(runs.back().Deepest, lid);
      }
      inBlink = lid > OPEN;
    }
    return runs;
  }
};

TEST_F(Blink, BlinksComeOneAndAHalfToAboutFourSecondsApartAndEndOpen) {
  const std::vector<Run> runs = Record(90);
  ASSERT_GE(runs.size(), 90 / 4.2) << "too few blinks";
  ASSERT_LE(runs.size(), 90 / 1.5);
  for (size_t i = 0; i < runs.size(); ++i) {
    const Run& r = runs[i];
    // a close and an open of 0.05 to 0.1 s each
    const float shut = static_cast<float>(r.Last - r.First + 1) * FRAME;
    EXPECT_GE(shut, 0.1f - 2 * FRAME) << "blink " << i;
    EXPECT_LE(shut, 0.2f + FRAME) << "blink " << i;
    EXPECT_GT(r.Deepest, 70) << "blink " << i << " barely closed";
    if (i == 0) continue;
    const float wait = static_cast<float>(r.First - runs[i - 1].Last - 1) * FRAME;
    EXPECT_GE(wait, EyeBlink::MIN_INTERVAL - FRAME) << "blink " << i;
    EXPECT_LE(wait, EyeBlink::MAX_INTERVAL + 2 * FRAME) << "blink " << i;
    EXPECT_LE(static_cast<float>(r.First - runs[i - 1].First) * FRAME, 4.2f + 2 * FRAME) << "blink " << i;
  }
  EXPECT_EQ(Lid(), OPEN);
}

TEST_F(Blink, NoBlinkWhileTheGameIsPaused) {
  Engine::Time::SetTimeScale(0);
  EXPECT_TRUE(Record(10).empty());
  Engine::Time::SetTimeScale(1);
  EXPECT_FALSE(Record(4.5f).empty());
}

TEST_F(Blink, SwitchedOffMidBlinkTheEyeOpensAndStaysOpenUntilSwitchedOnAgain) {
  for (int frame = 0; frame < 60 * 5 && Lid() == OPEN; ++frame)
    w.Step();
  w.Step();
  ASSERT_GT(Lid(), OPEN) << "no blink began within 5 s";
  Get<EyeBlink>("Blinker").SetEnabled(false);
  EXPECT_EQ(Lid(), OPEN);
  EXPECT_TRUE(Record(10).empty());
  Get<EyeBlink>("Blinker").SetEnabled(true);
  EXPECT_FALSE(Record(4.5f).empty());
}

TEST_F(Blink, AnEyeBlinkWithoutAnEyeSaysSo) {
  Load(R"({"name": "Blind", "components": [{"type": "EyeBlink"}]})");
  w.StepSeconds(5);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "'Blind' has no eye")) << w.LogText();
}

}  // namespace
}  // namespace CharacterTests
