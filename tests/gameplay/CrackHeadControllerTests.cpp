// The neck: drags turn the head, the gauge's stick and the fear face follow the turn, a good score
// completes the level once with its reaction, a bad one or a turn past the limit breaks the neck on
// its timeline, and a drag creaks only when it turns the head far enough and no creak still plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "gameplay/CameraController.h"
#include "gameplay/CrackHeadController.h"
#include "gameplay/CrackMonitor.h"
#include "gameplay/GameManager.h"
#include "gameplay/OnDragInput.h"
#include "platform/render/Material.h"
#include "platform/rig/VirtualCamera.h"
#include "platform/scene/Resources.h"
#include "platform/services/Display.h"

namespace NeckTests {
namespace {

constexpr int FPS = 60;
const std::string BODY_TEXTURE = "Items/Textures/Gown Striped";  // the body material's own
const std::string BROKEN_TEXTURE = "Patient/Body A Broken";
const std::string CREAK = "Sounds/bone_crack";

// A patient's neck: the head's target at the origin facing +z, a face with fear, relief and pain
// shapes (0, 1, 2), the fake neck bone, the body's skinned mesh, a gauge with a good zone right of
// the middle and a bad one left of it (stick limit 100), a drag surface, the camera rig with its
// controller, two camera location nodes and a main camera. The head turns a degree per pixel of
// drag (at 60 frames a second) and drifts back by `springBack` of the way per second.
std::string NeckJson(float springBack) {
  return R"(
    {"name": "Main View", "tag": "MainCamera", "position": [0, 0.2, -2], "components": [{"type": "Camera"}]},
    {"name": "Neck Camera", "position": [0, 0.3, -1.5], "components": [{"id": 2, "type": "VirtualCamera"}]},
    {"name": "Camera Rig", "components": [{"type": "CameraController", "fields": {"VirtualCamera": {"ref": 2}}}]},
    {"id": 3, "name": "Break View", "position": [1, 0, -1], "rotation": [0, -45, 0]},
    {"id": 4, "name": "Broken View", "position": [-1, 0.5, -1], "rotation": [10, 45, 0]},
    {"id": 5, "name": "Head Target"},
    {"name": "Face", "components": [{"id": 6, "type": "SkinnedMeshRenderer", "fields": {"m_BlendShapeWeights": [0, 0, 0]}},
      {"id": 61, "type": "FaceGesture", "fields": {"faceMesh": {"ref": 6}, "BlendShapeIndexes": [0]}},
      {"id": 62, "type": "FaceGesture", "fields": {"faceMesh": {"ref": 6}, "BlendShapeIndexes": [1]}},
      {"id": 63, "type": "FaceGesture", "fields": {"faceMesh": {"ref": 6}, "BlendShapeIndexes": [2]}}]},
    {"name": "Body", "components": [{"id": 7, "type": "SkinnedMeshRenderer", "fields": {
      "m_Materials": [{"asset": "Items/Gown/Materials/Gown Striped"}]}}]},
    {"name": "NeckBone", "position": [0, -0.2, 0], "components": [{"id": 8, "type": "BrokeableFakeBone", "fields": {
      "BonePieces": [{"ref": 81}], "ExplosionClip": {"asset": "Sounds/bone_break"}}}],
      "children": [{"name": "Piece", "components": [{"type": "SphereCollider", "fields": {"Radius": 0.02}},
        {"id": 81, "type": "RigidBody", "fields": {"Mass": 0.05, "IsKinematic": true}}]}]},
    {"name": "Gauge", "components": [{"type": "Canvas"}, {"type": "ScreenRect"},
      {"id": 9, "type": "CrackMonitor", "fields": {"Stick": {"ref": 91}, "StickPositionLimit": 100,
        "Cracks": [{"Score": 1, "Position": [20, 80]}, {"Score": -1, "Position": [-80, -20]}]}}],
      "children": [{"name": "Stick", "components": [{"id": 91, "type": "ScreenRect"}]}]},
    {"name": "Drag Surface", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}, {"type": "NonDrawingGraphic"},
      {"id": 10, "type": "OnDragInput"}]},
    {"name": "Neck", "components": [{"type": "CrackHeadController", "fields": {
      "eventSystemInput": {"ref": 10}, "crackMonitor": {"ref": 9}, "IKTarget": {"ref": 5},
      "brokeableFakeNeckBone": {"ref": 8}, "NeckBodyTexture": {"asset": ")" +
         BROKEN_TEXTURE + R"("}, "NeckSkinnedMesh": {"ref": 7},
      "NeckCameraLocation": {"ref": 3}, "NeckBrokenCameraLocation": {"ref": 4},
      "FaceFearGesture": {"ref": 61}, "FaceRelaxGesture": {"ref": 62}, "FacePainGesture": {"ref": 63},
      "VirtualCameraNode": {"ref": 2}, "CameraSpline": [[-1, 0, -1], [-0.5, 0, -1.5], [0.5, 0, -1.5], [1, 0, -1]],
      "NormalInputClip": {"asset": ")" +
         CREAK + R"("}, "LevelCompletedClip": {"asset": "Sounds/level_complete"},
      "TargetRotateSpeed": 60, "BoneReturnFirstRotationLerpModifier": )" +
         std::to_string(springBack) + "}}]}";
}

constexpr int FEAR = 0, RELIEF = 1, PAIN = 2;

class Neck : public ControllerWorld {
 protected:
  explicit Neck(float springBack = 0) {
    Load(NeckJson(springBack));
    w.Step();
    GameManager::Instance()->StartLevel();
    w.Step();
    w.ClearCaptures();
  }

  // One drag event of dx pixels, as the drag surface forwards it; at 60 frames a second the head
  // turns dx degrees, to the right for a positive dx.
  static void Drag(float dx) {
    Engine::PointerEventData event;
    event.Delta = {dx, 0};
    event.Dragging = true;
    Get<OnDragInput>("Drag Surface").PointerEventDataEvent.Invoke(event);
  }
  // Drags in steps of at most 10 pixels, one a frame.
  void Turn(float dx) {
    for (float left = dx; std::fabs(left) > 0; w.Step()) {
      const float step = std::fabs(left) < 10 ? left : std::copysign(10.0f, left);
      Drag(step);
      left -= step;
    }
  }

  static float Yaw() {
    const float y = Root("Head Target").GetNode().LocalEulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
};

TEST_F(Neck, ADragTurnsTheHeadAndMovesTheStickToItsSide) {
  Turn(45);
  EXPECT_NEAR(Yaw(), -45, 0.01f) << "a drag to the right lowers the yaw";
  EXPECT_NEAR(Get<CrackHeadController>("Neck").GetStickPositionRaw(), 0.5f, 1e-4f);
  w.Step();
  EXPECT_NEAR(Get<CrackMonitor>("Gauge").Stick->AnchoredPosition.x, 50, 0.01f);
}

class SpringyNeck : public Neck {
 protected:
  SpringyNeck() : Neck(1) {}
};

TEST_F(SpringyNeck, TheHeadDriftsBackWhetherPlayingOrNotUntilABreak) {
  Drag(30);
  w.Step();
  const float turned = Yaw();
  w.Step(FPS);
  // A sixtieth of the way back in each frame.
  EXPECT_NEAR(Yaw(), turned * std::pow(59.0f / 60.0f, FPS), 0.5f);
  GameManager::Instance()->CompleteLevel(3);
  w.Step(FPS);
  EXPECT_NEAR(Yaw(), turned * std::pow(59.0f / 60.0f, 2 * FPS), 0.5f) << "also after the level ended";

  GameManager::Instance()->StartLevel();
  Drag(-60);  // past the rest pose, into the bad zone
  w.Step();
  Get<CrackMonitor>("Gauge").CrackSuccesedScoreEvent.Invoke(-1);
  const float broken = Yaw();
  w.Step(FPS / 2);
  EXPECT_NEAR(Yaw(), broken, 0.01f) << "the broken neck stays where it is";
}

TEST_F(Neck, AFingerOnTheDragSurfaceTurnsTheHead) {
  Engine::Vector2 finger{270, 480};
  w.PointerDown(finger);
  for (int i = 0; i < 6; ++i) {
    finger.x += 10;
    w.PointerMove(finger);
  }
  w.PointerUp(finger);
  EXPECT_LT(Yaw(), -20) << "a drag to the right turns the head's yaw down, about a degree a pixel";
  EXPECT_GT(Yaw(), -61);
}

TEST_F(Neck, HalfTheLimitAlreadyShowsFullFearWhilePlaying) {
  struct Case {
    float Turn, Fear;
  };
  float turned = 0;
  for (const Case& c : {Case{22.5f, 50}, Case{45, 100}, Case{60, 100}, Case{-45, 100}, Case{0, 0}}) {
    SCOPED_TRACE("turn " + std::to_string(c.Turn));
    Turn(c.Turn - turned);
    turned = c.Turn;
    w.Step();
    EXPECT_NEAR(Face(FEAR), c.Fear, 0.05f);
  }
  GameManager::Instance()->FailLevel(7);
  Turn(-45);
  w.Step();
  EXPECT_EQ(Face(FEAR), 0) << "no fear once the level is over";
}

TEST_F(Neck, TheCameraRidesItsSplineWhilePlaying) {
  Engine::Node& camera = Root("Neck Camera").GetNode();
  w.Step();
  ExpectNear(camera.Position(), {0, 0, -1.375f}, "the middle of the path at rest");
  Turn(-45);  // stick -0.5: t = 1, the path's end
  w.Step();
  ExpectNear(camera.Position(), {1, 0, -1}, "the end of the path");
}

TEST_F(Neck, HeldInAGoodZoneItCompletesOnceThoughTheGaugeKeepsScoring) {
  Turn(45);
  w.StepSeconds(7);  // the gauge raises its score in every frame after the dwell
  EXPECT_FALSE(Playing());
  EXPECT_EQ(Count("coins"), 1) << "coins paid once";
  EXPECT_EQ(Sounds("Sounds/level_complete"), 1);
  int soft = 0;
  for (const auto& e : w.TraceEvents("haptic"))
    soft += e.value("kind", "") == "SoftImpact";
  EXPECT_EQ(soft, 1);
  EXPECT_EQ(Face(RELIEF), 100) << "relieved";
  EXPECT_EQ(Count("show", "type", "LevelCompletedMenu"), 1);
  EXPECT_EQ(Count("camera"), 0) << "no cut on success";
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(Neck, AScoreOfZeroOrAScoreWhileNotPlayingDoesNothing) {
  auto& gauge = Get<CrackMonitor>("Gauge");
  for (int i = 0; i < 3 * FPS; ++i, w.Step())
    gauge.CrackSuccesedScoreEvent.Invoke(0);
  EXPECT_TRUE(Playing());
  GameManager::Instance()->CompleteLevel(3);
  w.ClearCaptures();
  gauge.CrackSuccesedScoreEvent.Invoke(-1);
  gauge.CrackSuccesedScoreEvent.Invoke(1);
  w.StepSeconds(2);
  EXPECT_EQ(Count("camera"), 0);
  EXPECT_EQ(Count("coins"), 0);
  EXPECT_EQ(Count("explosion"), 0);
}

TEST_F(Neck, TurningPastTheLimitBreaksAtOnceWithoutADwell) {
  Drag(-50);
  w.Step();
  Drag(-45);  // to 95 degrees, past the limit; the next drag event finds it there
  w.Step();
  EXPECT_TRUE(Playing());
  Drag(-1);
  EXPECT_FALSE(Playing());
  ASSERT_EQ(Count("camera"), 1);
  EXPECT_EQ(w.TraceEvents("camera")[0].value("location", ""), "Break View");
  const float yaw = Yaw();
  Drag(10);
  EXPECT_NEAR(Yaw(), yaw, 0.01f) << "the event that found the limit does not turn the head";
}

TEST_F(Neck, ABodyThatBringsItsOwnBruisedAtlasShowsItOnTheBreak) {
  Engine::Texture* own = Texture("Items/Textures/Skin Tan Broken");  // a skin from the shop sets it
  Get<Engine::SkinnedMeshRenderer>("Body").GetMaterial()->SetTexture(CrackController::BROKEN_BODY_TEXTURE,
                                                                     own);
  Drag(-50);
  w.Step();
  Drag(-45);
  w.Step();
  Drag(-1);  // past the limit: broken
  EXPECT_EQ(BodyTexture(), own);
  w.StepSeconds(4);
  EXPECT_EQ(BodyTexture(), Texture(BODY_TEXTURE)) << "and takes it back";
}

// Each step of the break happens in the frame its delay ends, or in the next one.

TEST_F(Neck, TheBreakRunsItsTimelineFrameByFrame) {
  Turn(-45);  // the bad zone
  Engine::Node& head = Root("Head Target").GetNode();
  const Engine::Quaternion rest = head.LocalRotation();
  // the gauge raises the score in the frame its dwell ends
  for (int frame = 0; Playing() && frame < 10 * FPS; ++frame)
    w.Step();
  ASSERT_FALSE(Playing()) << "the level never ended";
  const int64_t start = Frame();
  EXPECT_EQ(FramesOf("camera", start), std::vector<int64_t>{0}) << "the cut to the break pose at once";
  EXPECT_EQ(BodyTexture(), Texture(BROKEN_TEXTURE));
  EXPECT_EQ(Engine::Resources::Current()
                .Load<Engine::Material>("Items/Gown/Materials/Gown Striped")
                ->GetTexture(Engine::Material::MAIN_TEXTURE),
            Texture(BODY_TEXTURE))
      << "the swap is on the body's own copy";

  int64_t pain = -1, restored = -1;
  float punch = 0;
  for (int64_t frame = 1; frame <= 8 * FPS; ++frame) {
    w.Step();
    if (pain < 0 && Face(PAIN) > 0) pain = frame;
    if (restored < 0 && BodyTexture() == Texture(BODY_TEXTURE)) restored = frame;
    if (frame <= FPS + FPS / 2)
      punch = std::max(punch, Engine::Quaternion::Angle(head.LocalRotation(), rest));
  }
  const std::vector<int64_t> bursts = FramesOf("explosion", start);
  ASSERT_EQ(bursts.size(), 1u);
  ExpectAt(bursts[0], FPS, "the bone bursts at 1 s");
  ExpectAt(pain, FPS, "the pain face starts at 1 s");
  EXPECT_GT(punch, 5) << "the head is punched after the burst";
  const auto cuts = w.TraceEvents("camera");
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[1].value("location", ""), "Broken View");
  ExpectAt(FramesOf("camera", start)[1], 3 * FPS, "the second cut at 3 s");
  ExpectAt(restored, 3 * FPS, "the body's own texture back at 3 s");
  // The roll adds the Euler rotation of 90 times the head's forward axis, about the world's axes.
  const Engine::Quaternion rolled = Engine::Quaternion::Euler(rest * Engine::Vector3::Forward() * 90) * rest;
  EXPECT_LT(Engine::Quaternion::Angle(head.LocalRotation(), rolled), 1) << "rolled over after the punch";
  const std::vector<int64_t> menus = FramesOf("show", start, "type", "LevelFailedMenu");
  ASSERT_EQ(menus.size(), 1u);
  ExpectAt(menus[0], 7 * FPS, "the failed menu at 7 s");
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(Neck, ADragCreaksWhenItTurnsFarEnoughAndNoCreakStillPlays) {
  struct Case {
    std::vector<float> Frames;  // a drag event per frame, pixels (degrees)
    int Creaks;
    const char* What;
  };
  const std::vector<Case> cases{
      {{3}, 1, "a turn of exactly the threshold"},
      {{2.9f}, 0, "a turn just below it"},
      {{-3}, 1, "a turn to the left"},
      {{1, 1, 1, 1}, 0, "small turns do not add up"},
      {{5, 5}, 1, "the first creak still plays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    w.StepSeconds(3);  // the last creak has finished
    w.ClearCaptures();
    for (float dx : c.Frames) {
      Drag(dx);
      w.Step();
    }
    EXPECT_EQ(Sounds(CREAK), c.Creaks);
  }
  w.StepSeconds(3);
  w.ClearCaptures();
  Drag(5);
  w.StepSeconds(3);
  Drag(5);
  w.Step();
  EXPECT_EQ(Sounds(CREAK), 2) << "a finished creak does not hold back the next";
}

// A drag delivered before the neck's start step (the loop hands out input before the start steps of
// a scene's first frame) would turn the head before its rest pose is stored.
TEST_F(NeckWorld, DragsBeforeTheNeckHasStartedAreIgnored) {
  Load(NeckJson(0));
  Engine::PointerEventData event;
  event.Delta = {40, 0};
  event.Dragging = true;
  Get<OnDragInput>("Drag Surface").PointerEventDataEvent.Invoke(event);
  w.Step();
  EXPECT_NEAR(Root("Head Target").GetNode().LocalEulerAngles().y, 0, 1e-4f);
  EXPECT_NEAR(Get<CrackHeadController>("Neck").GetStickPositionRaw(), 0, 1e-6f);
}

// The same share of the screen dragged in the same time turns the head as far whatever the window's
// height and the frame rate: a slow frame gathers a longer movement into one event.
TEST(DragStep, CountsPixelsOfATallScreenPerSixtiethOfASecond) {
  struct Case {
    int Height;
    float Pixels, Step;
  };
  Testing::TestWorld w(Testing::Booted());
  for (const Case& c : {Case{1920, 60, 1}, Case{960, 30, 1}, Case{960, 60, 2}, Case{3840, 120, 1},
                        Case{1920, -6, -0.1f}, Case{0, 60, 1}}) {
    SCOPED_TRACE("height " + std::to_string(c.Height) + ", " + std::to_string(c.Pixels) + " px");
    Engine::Display::Current().SetSize(c.Height / 2, c.Height);
    EXPECT_NEAR(CrackController::DragStep(c.Pixels), c.Step, 1e-5f);
  }
  Engine::Display::Current().SetSize(1080, 1920);
}

TEST(NeckData, MissingPartsAreNamedOnceAndTheNeckStaysStill) {
  Testing::TestWorld w(Testing::Booted());
  w.Step();
  Load(R"({"name": "Neck", "components": [{"type": "CrackHeadController"}]})");
  w.Step(3);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "IKTarget")) << w.LogText();
}

}  // namespace
}  // namespace NeckTests
