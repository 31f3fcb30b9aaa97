// The first neck level as the player sees it half a second into play, drawn offscreen at a small
// phone size by the game itself and compared with its golden image: the seated patient, the room,
// the camera, the gauge and the top bar together.

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/gl/PngFile.h"
#include "tests/app/GameRun.h"
#include "tests/platform/render/GoldenImage.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(LevelImage, TheFirstLevelHalfASecondIntoPlayMatchesItsGoldenImage) {
  Testing::TempDirectory data("level-image");
  const auto script = data.Path() / "play.txt";
  const auto picture = data.Path() / "level1.png";
  Testing::WriteFile(script,
                     "wait 0.5\nclick startLevelButton\nwait 0.5\nscreenshot " + picture.string() + "\n");
  int status = 0;
  const std::string out = Testing::RunGame("--headless --seed 1 --size 180x320 --scene Level_1 --script " +
                                               script.string() + " --data-dir " + data.Path().string(),
                                           status, true);
  if (out.find("screenshots are unavailable") != std::string::npos) GTEST_SKIP() << out;
  ASSERT_EQ(status, 0) << out;
  Engine::PixelImage actual;
  std::string error;
  ASSERT_TRUE(Engine::ReadPng(picture.string(), actual, error)) << error;
  Testing::ExpectMatchesGolden(actual, "level1_play.png", 64);
}

}  // namespace
