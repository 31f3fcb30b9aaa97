// The arm: the hammer swings from its rest angle to its far angle and back in game time and drives
// the stick; a tap is judged at once by the zone under the stick: a miss wobbles the hammer, 1 and
// -1 strike on their timelines, other scores strike without a result.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "gameplay/ClickInput.h"
#include "gameplay/CrackArmController.h"
#include "gameplay/CrackMonitor.h"
#include "gameplay/GameManager.h"
#include "gameplay/Tutorial.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/scene/Resources.h"

namespace NeckTests {
namespace {

// The timelines below are given in seconds and checked in frames: 1.5 s is 90 frames, 3 * FPS is
// the frame 3 s after the tap.
constexpr int FPS = 60;
const std::string BODY_TEXTURE = "Items/Textures/Gown Striped";  // the body material's own
// Goes into the fixture as the arm's ArmBodyTexture. The tests compare textures by pointer, so the
// name here and the one in the scene text have to stay the same.
const std::string BROKEN_TEXTURE = "Patient/Body A Broken";
// The hit test looks for this clip in the trace as plain "bone_crack", without the folder, so a
// new clip here needs a change there too.
const std::string KNOCK = "Sounds/bone_crack";

// A patient's arm: a rod whose hammer swings 80 degrees about its own z axis, the hand's target, a
// face with relief and pain shapes (0, 1), the fake arm bone, the body's skinned mesh, a gauge
// (stick limit 100, so the stick's x is 100 at rest and 0 at the far angle) with a good zone
// (50, 90), a bad one (10, 50) and one scoring 2 (90, 99), a tap surface, a hint, the camera rig
// with its controller, two camera locations and a main camera.
std::string ArmJson(float speed) {
  // Objects refer to each other by "id" and "ref", so an id must stay unique within this text. The
  // raw string is interrupted for the broken texture, the knock and the speed; std::to_string
  // writes the speed as 1.000000, which is still a valid JSON number.
  return R"(
    {"name": "Main View", "tag": "MainCamera", "position": [0, 0.2, -2], "components": [{"type": "Camera"}]},
    {"name": "Arm Camera", "position": [0, 0.3, -1.5], "components": [{"id": 2, "type": "VirtualCamera"}]},
    {"name": "Camera Rig", "components": [{"type": "CameraController", "fields": {"VirtualCamera": {"ref": 2}}}]},
    {"id": 3, "name": "Near Arm View", "position": [1, 0, -1], "rotation": [0, -45, 0]},
    {"id": 4, "name": "Normal View", "position": [-1, 0.5, -1], "rotation": [10, 45, 0]},
    {"id": 5, "name": "Rod", "position": [0, 0.5, 0], "children": [{"id": 11, "name": "Hammer", "position": [0, 0.3, 0]}]},
    {"id": 12, "name": "Hand Target", "position": [0.2, 0.45, 0.2]},
    {"name": "Face", "components": [{"id": 6, "type": "SkinnedMeshRenderer", "fields": {"m_BlendShapeWeights": [0, 0]}},
      {"id": 61, "type": "FaceGesture", "fields": {"faceMesh": {"ref": 6}, "BlendShapeIndexes": [0]}},
      {"id": 62, "type": "FaceGesture", "fields": {"faceMesh": {"ref": 6}, "BlendShapeIndexes": [1]}}]},
    {"name": "Body", "components": [{"id": 7, "type": "SkinnedMeshRenderer", "fields": {
      "m_Materials": [{"asset": "Items/Gown/Materials/Gown Striped"}]}}]},
    {"name": "ArmBone", "position": [0, 0.45, 0], "components": [{"id": 8, "type": "BrokeableFakeBone", "fields": {
      "BonePieces": [{"ref": 81}], "ExplosionClip": {"asset": "Sounds/bone_break"}}}],
      "children": [{"name": "Piece", "components": [{"type": "SphereCollider", "fields": {"Radius": 0.02}},
        {"id": 81, "type": "RigidBody", "fields": {"Mass": 0.05, "IsKinematic": true}}]}]},
    {"id": 9, "name": "Gauge", "components": [{"type": "Canvas"}, {"type": "ScreenRect"},
      {"id": 90, "type": "CrackMonitor", "fields": {"Stick": {"ref": 91}, "StickPositionLimit": 100,
        "Cracks": [{"Score": 1, "Position": [50, 90]}, {"Score": -1, "Position": [10, 50]}, {"Score": 2, "Position": [90, 99]}]}}],
      "children": [{"name": "Stick", "components": [{"id": 91, "type": "ScreenRect"}]}]},
    {"id": 10, "name": "Tap Surface", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}, {"type": "NonDrawingGraphic"},
      {"id": 100, "type": "ClickInput"}]},
    {"name": "Hint", "components": [{"id": 13, "type": "Tutorial", "fields": {"UI": {"ref": 14}, "NameForSave": "ARM_TEST"}}],
      "children": [{"id": 14, "name": "Hint Sign"}]},
    {"name": "Arm", "components": [{"type": "CrackArmController", "fields": {
      "eventSystemInput": {"ref": 100}, "crackMonitor": {"ref": 90}, "RodAndHammer": {"ref": 5}, "Hammer": {"ref": 11},
      "CanvasInput": {"ref": 10}, "CrackMonitorUI": {"ref": 9}, "NormalCameraLocation": {"ref": 4},
      "NearArmCameraLocation": {"ref": 3}, "ArmSkinnedMesh": {"ref": 7}, "ArmBodyTexture": {"asset": ")" +
         BROKEN_TEXTURE + R"("}, "brokeableFakeArmBone": {"ref": 8}, "IKLeftHandTarget": {"ref": 12},
      "FaceRelaxGesture": {"ref": 61}, "FacePainGesture": {"ref": 62}, "TapOnGreenTutorial": {"ref": 13},
      "LevelCompletedClip": {"asset": "Sounds/level_complete"}, "HammerClip": {"asset": ")" +
         KNOCK + R"("}, "HammerMaxLocalEulerAngles": [0, 0, -80], "HammerRotateSpeed": )" +
         std::to_string(speed) + "}}]}";
}

// Blend shape indexes on "Face". They must match the BlendShapeIndexes of gestures 61 (relief) and
// 62 (pain) in ArmJson.
constexpr int RELIEF = 0, PAIN = 1;

// Each step of a timeline happens in the frame its delay ends, or in the next one.

class Arm : public ControllerWorld {
 protected:
  // The level is playing and the bone is in place: the controller is switched on.
  explicit Arm(float speed = 1) {
    // The order matters: Load runs the creation steps, the Step after it the start step in which
    // the arm stores its rest angle, and only then does the level start and the controller go on.
    Load(ArmJson(speed));
    w.Step();
    GameManager::Instance()->StartLevel();
    w.Step();
    Controller().ChangeControllerEnabling(true);  // the swing starts with the next frame
    // Drops what the setup recorded, so that the tests' counts start from zero.
    w.ClearCaptures();
  }

  static CrackArmController& Controller() { return Get<CrackArmController>("Arm"); }
  // Found through its parent, because the lookup by name goes over top-level objects only. The
  // hammer must stay the rod's first child.
  static Engine::Node& HammerNode() { return Root("Rod").GetNode().GetChild(0); }
  static float StickX() { return Get<CrackMonitor>("Gauge").Stick->AnchoredPosition.x; }
  // Holds only until the swing writes the stick again, so a tap meant for this position has to
  // come before the next Step.
  static void SetStickX(float x) { Get<CrackMonitor>("Gauge").Stick->AnchoredPosition.x = x; }
  // Swings on until the stick is at or left of x, on the way from rest to the far angle.
  void SwingTo(float x) {
    // At speed 1 the stick moves 100 / 60, about 1.67, a frame, so it stops at most that far past
    // x: SwingTo(80) ends between 78.3 and 80. An x below 0 would never be reached and the loop
    // would not end.
    while (StickX() > x)
      w.Step();
  }
  // A tap as the tap surface forwards it.
  static void Tap() {
    // Invokes the event directly, without a pointer or a hit test. The handlers run inside the
    // call, so a test can check the outcome before any Step.
    Get<ClickInput>("Tap Surface").PointerEventDataEvent.Invoke(Engine::PointerEventData{});
  }
};

// Built on NeckWorld because the Arm fixture has already switched the controller on. The level is
// not started here either.
TEST_F(NeckWorld, TheArmShowsItsHammerTapSurfaceAndGaugeOnlyWhileSwitchedOn) {
  Load(ArmJson(1));
  w.Step();
  auto& arm = Get<CrackArmController>("Arm");
  arm.ChangeControllerEnabling(false);
  for (const char* name : {"Rod", "Tap Surface", "Gauge"})
    EXPECT_FALSE(Root(name).ActiveSelf()) << name;
  const Engine::Quaternion rest = Root("Rod").GetNode().GetChild(0).LocalRotation();
  w.Step(10);
  // Exact equality is meant: while off, not even a tiny rotation may be added in the ten frames.
  EXPECT_EQ(Root("Rod").GetNode().GetChild(0).LocalRotation(), rest) << "no swing while off";
  arm.ChangeControllerEnabling(true);
  for (const char* name : {"Rod", "Tap Surface", "Gauge"})
    EXPECT_TRUE(Root(name).ActiveSelf()) << name;
  EXPECT_TRUE(Get<Tutorial>("Hint").IsVisible()) << "the tap hint comes with the hammer";
}

TEST_F(Arm, TheHammerSwingsFromRestToTheFarAngleAndBackAndDrivesTheStick) {
  struct Case {
    int Frame;
    float Stick;  // 1 at rest, 0 at the far angle
  };
  int frame = 0;
  // At speed 1 the 80 degrees take 60 frames: after 15 frames the hammer has turned 20 degrees, so
  // the stick is at 1 - 20 / 80 = 0.75, or x 75 on the gauge. Frame 120 closes the full cycle.
  for (const Case& c : {Case{15, 0.75f}, Case{30, 0.5f}, Case{60, 0}, Case{90, 0.5f}, Case{120, 1}}) {
    SCOPED_TRACE("frame " + std::to_string(c.Frame));
    // The cases count frames from the start of the swing, so only the difference to the previous
    // case is stepped.
    w.Step(c.Frame - frame);
    frame = c.Frame;
    EXPECT_NEAR(Controller().GetStickPositionRaw(), c.Stick, 1e-3f);
    EXPECT_NEAR(StickX(), 100 * c.Stick, 0.1f);
  }
}

// TEST_F creates its fixture without arguments, so another speed needs a class of its own.
class FastArm : public Arm {
 protected:
  FastArm() : Arm(2) {}
};

TEST_F(FastArm, AtTwiceTheSpeedTheHammerReachesTheFarAngleInHalfASecond) {
  w.Step(FPS / 2);
  // Compares rotations and not Euler angles, since -80 may read back as 280.
  EXPECT_LT(Engine::Quaternion::Angle(HammerNode().LocalRotation(), Engine::Quaternion::Euler(0, 0, -80)),
            0.01f);
  EXPECT_NEAR(StickX(), 0, 0.1f);
  w.Step(FPS / 2);
  EXPECT_NEAR(StickX(), 100, 0.1f) << "and is back at rest after a second";
}

// A rest angle below 0 reads back above 180 (-10 as 350); the swing still takes the short way.
TEST_F(NeckWorld, TheSwingTakesTheShortWayFromARestBelowZero) {
  Load(ArmJson(1));
  Engine::Node& hammer = Root("Rod").GetNode().GetChild(0);
  // Must come between Load and Step: later, the stored rest would still be 0 and the swing would
  // run from there.
  hammer.SetLocalEulerAngles({0, 0, -10});  // before the arm's start step stores the rest
  w.Step();
  Get<CrackArmController>("Arm").ChangeControllerEnabling(true);
  w.Step(FPS / 2);
  // The short way covers 70 degrees, so 30 frames end at -10 - 35 = -45. Going from 350 to -80
  // instead would pass 135 at half time, the opposite direction, which the angle check would
  // catch.
  EXPECT_LT(Engine::Quaternion::Angle(hammer.LocalRotation(), Engine::Quaternion::Euler(0, 0, -45)), 0.01f)
      << "half way from -10 to -80";
}

TEST_F(Arm, ATapOverNoZoneWobblesTheHammerAndItSwingsOn) {
  // The leftmost zone begins at 10; the stick stops between about 3.3 and 5.
  SwingTo(5);  // left of every zone
  // The swing turns the hammer and the wobble shifts it, so the local position shows the wobble
  // alone.
  const Engine::Vector3 pivot = HammerNode().LocalPosition();
  const float stick = StickX();
  Tap();
  // The hammer passes its far angle in these frames: from frame 57 to 62 the stick goes from 5
  // down to 0 and back up to 3.3. An odd number of frames cannot bring it back to the same x,
  // which the inequality below relies on.
  w.Step(5);
  EXPECT_GT((HammerNode().LocalPosition() - pivot).Magnitude(), 1e-4f) << "the hammer wobbles";
  EXPECT_NE(StickX(), stick) << "and swings on";
  // The stick is still left of 10. If this wobble took the already shifted position as its centre,
  // the hammer would come to rest beside the pivot.
  Tap();  // a second miss during the wobble
  w.Step(FPS / 2);
  ExpectNear(HammerNode().LocalPosition(), pivot, "the wobble ends on the pivot", 1e-5f);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Count("hammer"), 0);
  EXPECT_EQ(Count("camera"), 0);
  EXPECT_EQ(Count("coins"), 0);
}

TEST_F(Arm, AStickExactlyOnAZoneBoundIsOverNoZone) {
  // 50 is shared by the zones scoring -1 and 1, and 90 by those scoring 1 and 2; as both ends are
  // exclusive, neither neighbour claims the bound.
  for (float bound : {50.0f, 90.0f, 10.0f}) {
    SCOPED_TRACE("bound " + std::to_string(bound));
    SetStickX(bound);
    Tap();  // judged at once, before the next swing moves the stick
    w.Step();
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Count("hammer"), 0);
  }
}

TEST_F(Arm, OfTwoQuickTapsTheFirstOnOneCountsAndTheSecondIsIgnored) {
  SwingTo(80);
  Tap();
  EXPECT_FALSE(Playing()) << "completed at once";
  w.Step();
  // A counted tap at 20 would score -1 and fail the level, so a second result would show up in the
  // menus and camera cuts below.
  SetStickX(20);  // the red zone
  Tap();
  // Long enough for the completed menu, which comes 3 s after the strike.
  w.StepSeconds(4);
  EXPECT_EQ(Count("hammer", "phase", "strike"), 1);
  EXPECT_EQ(Count("show", "type", "LevelCompletedMenu"), 1);
  EXPECT_EQ(Count("show", "type", "LevelFailedMenu"), 0);
  EXPECT_EQ(Count("camera"), 0);
  EXPECT_EQ(Count("coins"), 1);
}

TEST_F(Arm, AHitOnOneRunsItsTimelineFrameByFrame) {
  SwingTo(80);
  // These poses are copied before the tap, as the loop finds the first movement by comparing with
  // them.
  const Engine::Quaternion stopped = HammerNode().LocalRotation();
  const Engine::Vector3 rod = Root("Rod").GetNode().LocalPosition();
  const Engine::Vector3 hand = Root("Hand Target").GetNode().LocalPosition();
  Tap();
  // No Step lies between the tap and this line, so the strike itself is at frame 0 of the
  // timeline.
  const int64_t start = Frame();
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(Root("Gauge").ActiveSelf()) << "the gauge hides at the strike";
  EXPECT_FALSE(Get<Tutorial>("Hint").IsVisible()) << "and so does the tap hint";
  // -1 means not seen yet. Each is set once, at the first change; if the change never comes, the
  // -1 fails the lower bound in ExpectAt.
  int64_t windUp = -1, rodShake = -1, handShake = -1, relief = -1;
  float highest = 0;  // the wind-up's angle from where the swing stopped
  for (int64_t frame = 1; frame <= 4 * FPS; ++frame) {
    w.Step();
    const float turned = Engine::Quaternion::Angle(HammerNode().LocalRotation(), stopped);
    if (windUp < 0 && turned > 0.01f) windUp = frame;
    // Only the first second counts, so that the later blow and the return to rest cannot raise the
    // maximum.
    if (frame <= FPS) highest = std::max(highest, turned);
    if (rodShake < 0 && Root("Rod").GetNode().LocalPosition() != rod) rodShake = frame;
    if (handShake < 0 && Root("Hand Target").GetNode().LocalPosition() != hand) handShake = frame;
    if (relief < 0 && Face(RELIEF) > 0) relief = frame;
  }
  ExpectAt(windUp, 1, "the wind-up starts at once");
  EXPECT_NEAR(highest, 45, 0.5f) << "by 45 degrees in a second";
  // 1.34 s is 80.4 frames, so frame 81 is the first one past the delay.
  ExpectAt(rodShake, 81, "the rod shakes from 1.34 s");
  EXPECT_EQ(FramesOf("hammer", start, "phase", "strike"), std::vector<int64_t>{0});
  const std::vector<int64_t> landed = FramesOf("hammer", start, "phase", "landed");
  // An assertion that ends the test, because landed[0] is read next and must exist.
  ASSERT_EQ(landed.size(), 1u);
  ExpectAt(landed[0], 90, "the hammer lands at 1.5 s");
  ExpectAt(handShake, landed[0], "the hand shakes as it lands");
  ExpectAt(relief, landed[0], "relief as it lands");
  const std::vector<int64_t> coins = FramesOf("coins", start);
  ASSERT_EQ(coins.size(), 1u);
  // Stricter than ExpectAt: the coins must come in the very frame of the landing, without the
  // extra frame allowed for delays.
  EXPECT_EQ(coins[0], landed[0]) << "coins as it lands";
  EXPECT_EQ(FramesOf("sound", start, "clip", "bone_crack"), landed) << "the knock as it lands";
  const std::vector<int64_t> menus = FramesOf("show", start, "type", "LevelCompletedMenu");
  ASSERT_EQ(menus.size(), 1u);
  ExpectAt(menus[0], 3 * FPS, "the completed menu at 3 s");
  // The fixture gives the hammer no rotation, so its rest is the identity. The swing had stopped
  // about 16 degrees away from it, at x 80.
  EXPECT_LT(Engine::Quaternion::Angle(HammerNode().LocalRotation(), Engine::Quaternion::Identity()), 0.01f)
      << "the hammer rests where it started";
  EXPECT_EQ(Count("camera"), 0) << "no cut on a hit";
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(Arm, AHitOnMinusOneRunsTheBreaksTimelineFrameByFrame) {
  // Stops between about 18.3 and 20, inside the zone (10, 50) that scores -1.
  SwingTo(20);
  const Engine::Quaternion stopped = HammerNode().LocalRotation();
  Tap();
  const int64_t start = Frame();
  EXPECT_FALSE(Playing());
  ASSERT_EQ(FramesOf("camera", start), std::vector<int64_t>{0}) << "the cut to the arm at once";
  EXPECT_EQ(w.TraceEvents("camera")[0].value("location", ""), "Near Arm View");
  EXPECT_EQ(BodyTexture(), Texture(BROKEN_TEXTURE));
  int64_t windUp = -1, pain = -1, restored = -1;
  for (int64_t frame = 1; frame <= 7 * FPS; ++frame) {
    w.Step();
    if (windUp < 0 && Engine::Quaternion::Angle(HammerNode().LocalRotation(), stopped) > 0.01f)
      windUp = frame;
    if (pain < 0 && Face(PAIN) > 0) pain = frame;
    // The body already shows the broken texture when the loop starts, so the first match is the
    // moment it changes back.
    if (restored < 0 && BodyTexture() == Texture(BODY_TEXTURE)) restored = frame;
  }
  ExpectAt(windUp, FPS + 1, "the wind-up waits for the camera: from 1 s");
  const std::vector<int64_t> landed = FramesOf("hammer", start, "phase", "landed");
  ASSERT_EQ(landed.size(), 1u);
  // One second later than on a hit scoring 1, because the wind-up waits that long for the camera.
  ExpectAt(landed[0], 150, "the hammer lands at 2.5 s");
  EXPECT_EQ(FramesOf("explosion", start), landed) << "the bone bursts as it lands";
  ExpectAt(pain, landed[0], "pain as it lands");
  const std::vector<int64_t> cuts = FramesOf("camera", start);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(w.TraceEvents("camera")[1].value("location", ""), "Normal View");
  ExpectAt(cuts[1], 270, "the camera goes back at 4.5 s");
  // Texture and cut must change in the same frame, or one view would briefly show the wrong body.
  EXPECT_EQ(restored, cuts[1]) << "with the body's own texture";
  const std::vector<int64_t> menus = FramesOf("show", start, "type", "LevelFailedMenu");
  ASSERT_EQ(menus.size(), 1u);
  ExpectAt(menus[0], 6 * FPS, "the failed menu at 6 s");
  EXPECT_EQ(Count("coins"), 0);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(Arm, AfterABreakTheCameraReturnsAndTheBodyHasItsOwnTextureAgain) {
  SwingTo(20);
  Tap();
  // Past the camera's return at 4.5 s.
  w.StepSeconds(6);
  const Engine::Node& camera = Root("Arm Camera").GetNode();
  ExpectNear(camera.Position(), Root("Normal View").GetNode().Position(), "the camera is back");
  EXPECT_EQ(BodyTexture(), Texture(BODY_TEXTURE));
  // Loads the material asset itself, not the body's copy: a swap made on the asset would reach
  // whatever else uses it.
  EXPECT_EQ(Engine::Resources::Current()
                .Load<Engine::Material>("Items/Gown/Materials/Gown Striped")
                ->GetTexture(Engine::Material::MAIN_TEXTURE),
            Texture(BODY_TEXTURE))
      << "the shared material was never touched";
}

TEST_F(Arm, AZoneOfAnotherScoreStrikesWithoutAResult) {
  SwingTo(95);  // the zone scoring 2
  // Makes sure the stick has not already slipped into the zone scoring 1, which ends at 90.
  ASSERT_GT(StickX(), 90);
  Tap();
  w.StepSeconds(2);
  EXPECT_EQ(Count("hammer", "phase", "strike"), 1);
  EXPECT_EQ(Count("hammer", "phase", "landed"), 1);
  EXPECT_TRUE(Playing()) << "neither completed nor failed";
  // 70 lies in the good zone, so this tap would complete the level if the hammer could strike
  // again.
  SetStickX(70);
  Tap();  // the hammer is spent
  // Outlasts both timelines, whose menus come at 3 s and 6 s.
  w.StepSeconds(7);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Count("hammer", "phase", "strike"), 1);
  EXPECT_EQ(Count("show", "type", "LevelCompletedMenu") + Count("show", "type", "LevelFailedMenu"), 0);
  EXPECT_EQ(Count("camera") + Count("coins") + Count("explosion"), 0);
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Warning, "scores 2")) << w.LogText();
}

TEST_F(Arm, TheGaugesDwellCountsLikeATap) {
  // No SwingTo comes first: the score handed over by the gauge decides, not a fresh look at the
  // stick.
  Get<CrackMonitor>("Gauge").CrackSuccesedScoreEvent.Invoke(1);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(Count("hammer", "phase", "strike"), 1);
}

TEST_F(Arm, AFingerOnTheTapSurfaceTaps) {
  SwingTo(80);
  // Goes through pointer input instead of invoking the event, so the surface must be active and
  // cover this point. Starting near 80 leaves about 17 frames before the stick drops out of the
  // good zone at 50.
  w.Tap({270, 480});
  EXPECT_FALSE(Playing()) << w.LogText();
  EXPECT_EQ(Count("hammer", "phase", "strike"), 1);
}

TEST(ArmData, MissingPartsAreNamedOnceAndTheHammerStaysStill) {
  Testing::TestWorld w(Testing::Booted());
  w.Step();
  // The component has no fields at all, so every reference it needs is unset.
  Load(R"({"name": "Arm", "components": [{"type": "CrackArmController"}]})");
  w.Step(3);
  // Three frames but a single error: the missing parts are reported together and not again in each
  // frame.
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "Hammer, CanvasInput")) << w.LogText();
}

}  // namespace
}  // namespace NeckTests
