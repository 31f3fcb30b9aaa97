// The level's main-menu look and the switch to play: before the level flow starts play the drag
// surface and the gauge are off and the menu camera frames the patient; play switches them on, the
// menu camera off, and the camera brain blends to the level camera.

#include <gtest/gtest.h>

#include "NeckTestSupport.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayStartSwitch.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/VirtualCamera.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/BootedWorld.h"

namespace NeckTests {
namespace {

class MenuLook : public ::testing::Test {
 protected:
  MenuLook() : w(Testing::Booted()) {
    Engine::SceneManager::Current().LoadScene("Level_1");
    w.Step(2);
  }
  static Engine::SceneObject& Control(const char* name) {
    return Root("Controls").GetNode().FindChild(name)->GetSceneObject();
  }
  static Engine::CameraBrain& Brain() { return *Root("Main Camera").GetComponent<Engine::CameraBrain>(); }
  static Engine::VirtualCamera* Camera(const char* name) {
    return Root(name).GetComponent<Engine::VirtualCamera>();
  }
  // degrees in (-180, 180]
  static float HeadYaw() {
    const float yaw = Root("Head Target").GetNode().LocalRotation().EulerAngles().y;
    return yaw > 180 ? yaw - 360 : yaw;
  }
  // A finger dragged 60 pixels to the right over the middle of the screen.
  void DragSideways() {
    Engine::Vector2 finger{200, 480};
    w.PointerDown(finger);
    for (int i = 0; i < 6; ++i) {
      finger.x += 10;
      w.PointerMove(finger);
    }
    w.PointerUp(finger);
  }
  Testing::TestWorld w;
};

TEST_F(MenuLook, BeforePlayTheControlsAreOffAndTheMenuCameraIsLive) {
  EXPECT_FALSE(Control("DragSurface").ActiveSelf());
  EXPECT_FALSE(Control("Gauge").ActiveSelf());
  EXPECT_EQ(Brain().LiveCamera(), Camera("Menu Camera"));
  const float rest = HeadYaw();
  DragSideways();
  EXPECT_NEAR(HeadYaw(), rest, 1e-3f) << "a drag over the main menu turns nothing";
}

TEST_F(MenuLook, PlaySwitchesTheControlsOnAndBlendsToTheLevelCamera) {
  GameManager::Instance()->StartLevel();
  w.Step();
  EXPECT_TRUE(Control("DragSurface").ActiveSelf());
  EXPECT_TRUE(Control("Gauge").ActiveSelf());
  EXPECT_FALSE(Root("Menu Camera").ActiveSelf());
  EXPECT_EQ(Brain().LiveCamera(), Camera("Neck Camera"));
  EXPECT_TRUE(Brain().IsBlending()) << "no cut from the menu's framing";
  w.StepSeconds(1);
  EXPECT_FALSE(Brain().IsBlending());
  const float rest = HeadYaw();
  DragSideways();
  EXPECT_LT(HeadYaw(), rest - 20) << "in play the drag turns the head";
}

// The result menu shows without the gauge behind it; the drag surface stays, so the head can still
// be turned and drift back.
TEST_F(MenuLook, TheGaugeGoesOffOnceTheLevelIsOver) {
  for (const bool completed : {true, false}) {
    SCOPED_TRACE(completed ? "completed" : "failed");
    Engine::SceneManager::Current().LoadScene("Level_1");
    w.Step(2);
    GameManager::Instance()->StartLevel();
    w.Step();
    ASSERT_TRUE(Control("Gauge").ActiveSelf());
    if (completed)
      GameManager::Instance()->CompleteLevel(3);
    else
      GameManager::Instance()->FailLevel(7);
    w.Step();
    EXPECT_FALSE(Control("Gauge").ActiveSelf());
    EXPECT_TRUE(Control("DragSurface").ActiveSelf());
  }
}

TEST(PlayStartSwitchAlone, WithoutALevelFlowTheControlsComeOnAtOnceWithAWarning) {
  Testing::TestWorld w(Testing::Booted());
  Engine::SceneManager::Current().LoadScene("Render_Test");  // a scene without a level flow
  w.Step(2);
  CharacterTests::Load(R"({"id": 1, "name": "Gauge"}, {"id": 2, "name": "Menu Camera"},
      {"name": "Switch", "components": [{"type": "PlayStartSwitch", "fields": {
        "PlayObjects": [{"ref": 1}, null], "MenuObjects": [{"ref": 2}]}}]})");
  EXPECT_FALSE(Root("Gauge").ActiveSelf()) << "the menu's look until the switch starts";
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "entry 1 of PlayObjects names no object"))
      << w.LogText();
  w.Step();
  EXPECT_TRUE(Root("Gauge").ActiveSelf());
  EXPECT_FALSE(Root("Menu Camera").ActiveSelf());
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Warning, "has no GameManager")) << w.LogText();
}

}  // namespace
}  // namespace NeckTests
