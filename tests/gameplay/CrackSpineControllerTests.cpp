// The spine: once switched on, drags press its target down and it springs back to rest; the depth
// is the stick; a press past the allowed depth breaks it at once; the drag surface, the gauge and
// the hands show only while the controller is on; a good score completes the level and a bad one
// breaks the spine on its timeline.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "gameplay/CrackMonitor.h"
#include "gameplay/CrackSpineController.h"
#include "gameplay/GameManager.h"
#include "gameplay/OnDragInput.h"
#include "gameplay/Tutorial.h"
#include "platform/render/Material.h"
#include "platform/scene/Resources.h"

namespace NeckTests {
namespace {

constexpr int FPS = 60;
constexpr float REST = 1;                                        // the target's rest height
const std::string BODY_TEXTURE = "Items/Textures/Gown Striped";  // the body material's own
const std::string BROKEN_TEXTURE = "Patient/Body A Broken";
const std::string CREAK = "Sounds/bone_crack";

// A patient's spine: its target at (0, 1, 0), a face with relief and pain shapes (0, 1), the fake
// spine bone, the body's skinned mesh, a gauge (stick limit 100) with a good zone at 40 to 70 and a
// bad one at 80 to 100, a drag surface, the hands, a hint, the camera rig with its controller, two
// camera location nodes and a main camera. The allowed depth is 0.1; a pixel of drag presses a
// millimetre (at 60 frames a second on the test's 1920-tall screen); the spine springs back by
// `springBack` of the way per second.
std::string SpineJson(float springBack) {
  return R"(
    {"name": "Main View", "tag": "MainCamera", "position": [0, 2, -2], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Spine Camera", "position": [0, 2, -2], "components": [{"id": 2, "type": "VirtualCamera"}]},
    {"name": "Camera Rig", "components": [{"type": "CameraController", "fields": {"VirtualCamera": {"ref": 2}}}]},
    {"id": 3, "name": "Break View", "position": [0.5, 1.5, -0.5], "rotation": [60, 0, 0]},
    {"id": 4, "name": "Normal View", "position": [0, 2, -1.5], "rotation": [50, 0, 0]},
    {"id": 5, "name": "Spine Target", "position": [0, 1, 0]},
    {"name": "Face", "components": [{"id": 6, "type": "SkinnedMeshRenderer", "fields": {"m_BlendShapeWeights": [0, 0]}},
      {"id": 61, "type": "FaceGesture", "fields": {"faceMesh": {"ref": 6}, "BlendShapeIndexes": [0]}},
      {"id": 62, "type": "FaceGesture", "fields": {"faceMesh": {"ref": 6}, "BlendShapeIndexes": [1]}}]},
    {"name": "Body", "components": [{"id": 7, "type": "SkinnedMeshRenderer", "fields": {
      "m_Materials": [{"asset": "Items/Gown/Materials/Gown Striped"}]}}]},
    {"name": "SpineBone", "position": [0, 0.9, 0], "components": [{"id": 8, "type": "BrokeableFakeBone", "fields": {
      "BonePieces": [{"ref": 81}], "ExplosionClip": {"asset": "Sounds/bone_break"}}}],
      "children": [{"name": "Piece", "components": [{"type": "SphereCollider", "fields": {"Radius": 0.02}},
        {"id": 81, "type": "RigidBody", "fields": {"Mass": 0.05, "IsKinematic": true}}]}]},
    {"id": 90, "name": "Gauge", "components": [{"type": "Canvas"}, {"type": "ScreenRect"},
      {"id": 9, "type": "CrackMonitor", "fields": {"Stick": {"ref": 91}, "StickPositionLimit": 100,
        "Cracks": [{"Score": 1, "Position": [40, 70]}, {"Score": -1, "Position": [80, 100]}]}}],
      "children": [{"name": "Stick", "components": [{"id": 91, "type": "ScreenRect"}]}]},
    {"id": 100, "name": "Drag Surface", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}, {"type": "NonDrawingGraphic"},
      {"id": 10, "type": "OnDragInput"}]},
    {"id": 11, "name": "Hands"},
    {"name": "Hint", "components": [{"id": 13, "type": "Tutorial", "fields": {"UI": {"ref": 12}, "NameForSave": "SPINE_TEST",
      "ShowAlways": true}}], "children": [{"id": 12, "name": "Hint UI"}]},
    {"name": "Spine", "components": [{"type": "CrackSpineController", "fields": {
      "eventSystemInput": {"ref": 10}, "crackMonitor": {"ref": 9}, "IKTarget": {"ref": 5},
      "brokeableFakeSpineBone": {"ref": 8}, "SpineBodyTexture": {"asset": ")" +
         BROKEN_TEXTURE + R"("}, "SpineSkinnedMesh": {"ref": 7},
      "NormalCameraLocation": {"ref": 4}, "SpineCameraLocation": {"ref": 3},
      "FaceRelaxGesture": {"ref": 61}, "FacePainGesture": {"ref": 62}, "SwipeToGreenTutorial": {"ref": 13},
      "NormalInputClip": {"asset": ")" +
         CREAK + R"("}, "LevelCompletedClip": {"asset": "Sounds/level_complete"},
      "CanvasOnDrag": {"ref": 100}, "CanvasSpineCrack": {"ref": 90}, "Hands": {"ref": 11},
      "SpineMoveAmount": 0.1, "SpineMoveSpeed": 0.06, "SpineMoveReturnLerpModifier": )" +
         std::to_string(springBack) + "}}]}";
}

constexpr int RELIEF = 0, PAIN = 1;

class Spine : public ControllerWorld {
 protected:
  explicit Spine(float springBack = 0) {
    Load(SpineJson(springBack));
    w.Step();
    GameManager::Instance()->StartLevel();
    w.Step();
    w.ClearCaptures();
  }

  static CrackSpineController& Controller() { return Get<CrackSpineController>("Spine"); }
  // One drag event of dy pixels, as the drag surface forwards it; at 60 frames a second it moves
  // the target dy millimetres, down for a negative dy.
  static void Drag(float dy) {
    Engine::PointerEventData event;
    event.Delta = {0, dy};
    event.Dragging = true;
    Get<OnDragInput>("Drag Surface").PointerEventDataEvent.Invoke(event);
  }
  // Presses in steps of at most 10 pixels, one a frame.
  void Press(float dy) {
    for (float left = dy; std::fabs(left) > 0; w.Step()) {
      const float step = std::fabs(left) < 10 ? left : std::copysign(10.0f, left);
      Drag(step);
      left -= step;
    }
  }
  static float Height() { return Root("Spine Target").GetNode().Position().y; }
  static bool Shows(const char* name) { return Root(name).ActiveSelf(); }
};

TEST_F(Spine, UntilSwitchedOnDragsMoveNothingThenTheyPressAndTheStickFollows) {
  Press(-30);
  EXPECT_EQ(Height(), REST) << "the hands are not in place yet";
  Controller().ChangeControllerEnabling(true);
  Press(-30);
  EXPECT_NEAR(Height(), REST - 0.03f, 1e-5f);
  EXPECT_NEAR(Controller().GetStickPositionRaw(), 0.3f, 1e-4f) << "depth over the allowed depth";
  w.Step();
  EXPECT_NEAR(Get<CrackMonitor>("Gauge").Stick->AnchoredPosition.x, 30, 0.01f) << "only the positive side";
  Controller().ChangeControllerEnabling(false);
  Press(-30);
  EXPECT_NEAR(Height(), REST - 0.03f, 1e-5f) << "switched off again";
}

TEST_F(Spine, SwitchingOnShowsTheSurfaceTheGaugeTheHandsAndTheHint) {
  Controller().ChangeControllerEnabling(false);
  for (const char* name : {"Drag Surface", "Gauge", "Hands"})
    EXPECT_FALSE(Shows(name)) << name;
  EXPECT_FALSE(Get<Tutorial>("Hint").IsVisible());
  Controller().ChangeControllerEnabling(true);
  for (const char* name : {"Drag Surface", "Gauge", "Hands"})
    EXPECT_TRUE(Shows(name)) << name;
  EXPECT_TRUE(Get<Tutorial>("Hint").IsVisible());
}

TEST_F(Spine, OneDragPastTheDepthBreaksAtOnceAndStopsAtTheDeepestHeight) {
  Controller().ChangeControllerEnabling(true);
  Press(-60);
  Drag(-75);  // to 0.135 below rest, past the allowed 0.1
  EXPECT_FALSE(Playing()) << "no dwell needed";
  EXPECT_EQ(Height(), REST - 0.1f);
  EXPECT_FALSE(Controller().ControllerEnabling());
  ASSERT_EQ(Count("camera"), 1);
  EXPECT_EQ(w.TraceEvents("camera")[0].value("location", ""), "Break View");
}

TEST_F(Spine, UpwardDragsNeverLiftTheSpineAboveRest) {
  Controller().ChangeControllerEnabling(true);
  Drag(40);
  EXPECT_EQ(Height(), REST);
  Press(-20);
  Drag(50);
  EXPECT_EQ(Height(), REST) << "back at rest, not above it";
  EXPECT_EQ(Controller().GetStickPositionRaw(), 0);
}

class SpringySpine : public Spine {
 protected:
  SpringySpine() : Spine(1) {}
};

TEST_F(SpringySpine, TheSpineSpringsBackWhetherSwitchedOnOrNot) {
  Controller().ChangeControllerEnabling(true);
  Drag(-50);
  w.Step();
  const float depth = REST - Height();
  w.Step(FPS);
  // A sixtieth of the way back in each frame.
  EXPECT_NEAR(REST - Height(), depth * std::pow(59.0f / 60.0f, FPS), 1e-4f);
  Controller().ChangeControllerEnabling(false);
  w.Step(FPS);
  EXPECT_NEAR(REST - Height(), depth * std::pow(59.0f / 60.0f, 2 * FPS), 1e-4f) << "also switched off";
}

// A steady press holds the spine as deep at any frame rate: a slow frame gathers a longer drag into
// its one event, and the spring-back that follows must not take back a larger share of it.
TEST_F(SpringySpine, ASteadyPressHoldsTheSameDepthAtAnyFrameRate) {
  constexpr float PRESS = 30;  // pixels per second, downward
  Controller().ChangeControllerEnabling(true);
  float atSixty = 0;
  for (const int fps : {60, 30, 20, 10}) {
    SCOPED_TRACE(std::to_string(fps) + " frames a second");
    w.World().GetClock().SetFixedStep(1.0 / fps);
    for (int frame = 0; frame < 8 * fps; ++frame) {  // long enough to settle from rest
      Drag(-PRESS / static_cast<float>(fps));
      w.Step();
    }
    const float depth = REST - Height();
    if (fps == 60) atSixty = depth;
    EXPECT_GT(depth, 0.01f);
    EXPECT_NEAR(depth, atSixty, atSixty * 0.005f);
    w.Step(10 * fps);  // back to rest
    EXPECT_NEAR(Height(), REST, 1e-4f);
  }
}

TEST_F(Spine, APressCreaksWhenItMovesFarEnoughAndNoCreakStillPlays) {
  struct Case {
    std::vector<float> Frames;  // a drag event per frame, pixels (millimetres)
    int Creaks;
    const char* What;
  };
  const std::vector<Case> cases{
      {{-4}, 1, "a press of exactly the default 0.004"},
      {{-3.9f}, 0, "a press just short of it"},
      {{-1, -1, -1, -1}, 0, "small presses do not add up"},
      {{-5, -5}, 1, "the first creak still plays"},
  };
  Controller().ChangeControllerEnabling(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    w.StepSeconds(3);  // the last creak has finished
    Drag(100);         // back to rest, far from the depth
    w.StepSeconds(3);
    w.ClearCaptures();
    for (float dy : c.Frames) {
      Drag(dy);
      w.Step();
    }
    EXPECT_EQ(Sounds(CREAK), c.Creaks);
  }
}

TEST_F(Spine, AGoodScoreHidesTheControlsAtOnceAndTheCompletedMenuFollowsAfterThreeSeconds) {
  Controller().ChangeControllerEnabling(true);
  Press(-55);                                                  // the good zone
  for (int frame = 0; Playing() && frame < 10 * FPS; ++frame)  // the dwell ends within seconds
    w.Step();
  ASSERT_FALSE(Playing()) << "the level never ended";
  const int64_t start = Frame();
  for (const char* name : {"Drag Surface", "Gauge", "Hands"})
    EXPECT_FALSE(Shows(name)) << name << " hidden at once";
  EXPECT_GT(Face(RELIEF), 0) << "relief starts";
  EXPECT_EQ(Count("coins"), 1);
  EXPECT_EQ(Sounds("Sounds/level_complete"), 1);
  EXPECT_EQ(FramesOf("show", start, "type", "LevelCompletedMenu"), std::vector<int64_t>{}) << "not yet";
  w.StepSeconds(4);
  const std::vector<int64_t> menus = FramesOf("show", start, "type", "LevelCompletedMenu");
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_GE(menus[0], 3 * FPS - 1);
  EXPECT_LE(menus[0], 3 * FPS + 1);
  EXPECT_EQ(Face(RELIEF), 100) << "relieved";
  EXPECT_EQ(Count("coins"), 1) << "paid once though the gauge keeps scoring";
  EXPECT_EQ(Count("camera"), 0) << "no cut on success";
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

// Each step of the break happens in the frame its delay ends, or in the next one.

TEST_F(Spine, TheBreakRunsItsTimelineFrameByFrame) {
  Controller().ChangeControllerEnabling(true);
  Press(-85);  // the bad zone
  // the gauge raises the score in the frame its dwell ends
  for (int frame = 0; Playing() && frame < 10 * FPS; ++frame)
    w.Step();
  ASSERT_FALSE(Playing()) << "the level never ended";
  const int64_t start = Frame();
  EXPECT_EQ(FramesOf("camera", start), std::vector<int64_t>{0}) << "the cut to the break pose at once";
  EXPECT_EQ(BodyTexture(), Texture(BROKEN_TEXTURE));
  EXPECT_FALSE(Shows("Hands"));

  int64_t pain = -1, restored = -1;
  float punch = 0;
  for (int64_t frame = 1; frame <= 6 * FPS; ++frame) {
    w.Step();
    if (pain < 0 && Face(PAIN) > 0) pain = frame;
    if (restored < 0 && BodyTexture() == Texture(BODY_TEXTURE)) restored = frame;
    if (frame <= FPS + FPS / 2) punch = std::max(punch, Height() - (REST - 0.085f));
  }
  const std::vector<int64_t> bursts = FramesOf("explosion", start);
  ASSERT_EQ(bursts.size(), 1u);
  ExpectAt(bursts[0], FPS, "the bone bursts at 1 s");
  ExpectAt(pain, FPS, "the pain face starts at 1 s");
  EXPECT_GT(punch, 0.05f) << "the target is punched up after the burst";
  const auto cuts = w.TraceEvents("camera");
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[1].value("location", ""), "Normal View");
  ExpectAt(FramesOf("camera", start)[1], 3 * FPS, "the cut back at 3 s");
  ExpectAt(restored, 3 * FPS, "the body's own texture back at 3 s");
  const std::vector<int64_t> menus = FramesOf("show", start, "type", "LevelFailedMenu");
  ASSERT_EQ(menus.size(), 1u);
  ExpectAt(menus[0], 5 * FPS, "the failed menu at 5 s");
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST(SpineData, MissingPartsAreNamedOnceAndTheSpineStaysStill) {
  Testing::TestWorld w(Testing::Booted());
  w.Step();
  Load(R"({"name": "Spine", "components": [{"type": "CrackSpineController"}]})");
  w.Step(3);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "IKTarget, SpineBodyTexture")) << w.LogText();
}

// The stick is the depth over the allowed depth: without one the spine would feed the gauge no number.
TEST_F(NeckWorld, AZeroSpineDepthIsNamedAndTheSpineStaysStill) {
  std::string json = SpineJson(0);
  json.replace(json.find("\"SpineMoveAmount\": 0.1"), 22, "\"SpineMoveAmount\": 0.0");
  Load(json);
  w.Step(2);
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "SpineMoveAmount")) << w.LogText();
  EXPECT_FALSE(Get<CrackSpineController>("Spine").Enabled());
  w.Step();
  EXPECT_EQ(Get<CrackMonitor>("Gauge").Stick->AnchoredPosition.x, 0) << "nothing fed to the gauge";
}

}  // namespace
}  // namespace NeckTests
