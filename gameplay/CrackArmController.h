#pragma once
// The arm: once the bone is in place, a hammer swings by itself between its rest angle and its far
// angle, and its angle drives the stick (1 at rest, 0 at the far angle). The player taps the tap
// surface and the zone under the stick counts at once: 0 is a miss that makes the hammer wobble
// while it swings on; 1 or -1 stop the swing, and the hammer winds up and strikes. A hit on 1:
//   0 s    the level completes (menu after 3 s), the gauge and the tap hint hide, the wind-up starts
//   1.5 s  the hammer lands: knock, relaxed face, coins from the fake bone, the hand shakes
// A hit on -1:
//   0 s    the level fails (menu after 6 s), the camera cuts to the arm, the body shows its broken
//          texture, the gauge and the tap hint hide
//   2.5 s  the hammer lands: knock, pain face, the fake bone bursts, the hand shakes
//   4.5 s  the camera cuts back and the body's own texture returns
// The gauge's dwell counts like a tap. A zone of any other score strikes without a result.

#include "gameplay/CrackController.h"
#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/tween/Tween.h"

class BrokeableFakeBone;
class FaceGesture;
class Tutorial;

class CrackArmController : public CrackController {
 public:
  static constexpr float RESULT_MENU_DELAY_COMPLETED = 3;  // seconds
  static constexpr float RESULT_MENU_DELAY_FAILED = 6;
  static constexpr float BREAK_CUT_DURATION = 1;   // seconds of each camera cut
  static constexpr float BREAK_WIND_UP_DELAY = 1;  // seconds from a break to its wind-up
  static constexpr float WIND_UP_ANGLE = -45;      // degrees about the hammer's own z axis
  static constexpr float WIND_UP_DURATION = 1;     // seconds, linear
  static constexpr float DOWN_DELAY = 0.1f;        // seconds from the wind-up's end to the way down
  static constexpr float DOWN_DURATION = 0.4f;     // seconds, bouncing onto the rest angle
  static constexpr float ROD_SHAKE_DELAY = 0.34f;  // seconds from the wind-up's end
  static constexpr float ROD_SHAKE_DURATION = 0.3f;
  static constexpr float ROD_SHAKE_STRENGTH = 0.01f;  // metres
  static constexpr float HAND_SHAKE_DURATION = 0.3f;
  static constexpr float HAND_SHAKE_STRENGTH = 0.03f;  // metres
  static constexpr int LANDING_SHAKE_VIBRATO = 30;
  static constexpr float MISS_SHAKE_DURATION = 0.5f;
  static constexpr float MISS_SHAKE_STRENGTH = 0.01f;  // metres
  static constexpr int MISS_SHAKE_VIBRATO = 20;
  static constexpr float SHAKE_RANDOMNESS = 90;      // degrees
  static constexpr float BROKEN_CUT_BACK_DELAY = 2;  // seconds from the landing to the cut back

  void ChangeControllerEnabling(bool value) override;  // shows or hides the hammer, tap surface, gauge
  void ReturnToFirstLocation() override;               // the swing
  void UpdateLocation(const Engine::PointerEventData& event) override;  // a tap
  void CrackSuccesedScore(int score) override;
  float GetStickPositionRaw() override;

  // editor-set
  Engine::Ref<Engine::SceneObject> RodAndHammer;           // shown while enabled; shaken by the landing
  Engine::Ref<Engine::SceneObject> Hammer;                 // swings: only its local Euler angles are animated
  Engine::Ref<Engine::SceneObject> CanvasInput;            // the tap surface, shown while enabled
  Engine::Ref<Engine::SceneObject> CrackMonitorUI;         // the gauge, shown while enabled until the strike
  Engine::Ref<Engine::SceneObject> NormalCameraLocation;   // the camera's pose after the break
  Engine::Ref<Engine::SceneObject> NearArmCameraLocation;  // and for it
  Engine::Ref<Engine::SkinnedMeshRenderer> ArmSkinnedMesh;  // the body whose "_BaseMap" is swapped
  Engine::Ref<Engine::Texture> ArmBodyTexture;              // its texture while the arm is broken
  Engine::Ref<Engine::SceneObject> IKLeftHandTarget;        // shaken by the landing
  Engine::Ref<FaceGesture> FaceRelaxGesture;                // optional, like the two below
  Engine::Ref<FaceGesture> FacePainGesture;
  Engine::Ref<Tutorial> TapOnGreenTutorial;  // shown when the controller is enabled, hidden by the strike
  Engine::Ref<Engine::AudioClipAsset> LevelCompletedClip;
  Engine::Ref<Engine::AudioClipAsset> HammerClip;  // the knock of the landing
  float HammerRotateSpeed = 1;                     // swings from rest to the far angle per second
  Engine::Vector3 HammerMaxLocalEulerAngles;       // the far angle, degrees

  static void RegisterType();

 protected:
  void Start() override;  // the rest angle; checks the references the arm needs

 private:
  void Strike(int score);
  void Down(int score);
  void Landed(int score);
  void Relieved();
  void Broken();
  void ShakeHand();              // the landing jolts the hand
  bool CheckReferences() const;  // logs the missing ones

  Engine::Ref<BrokeableFakeBone> brokeableFakeArmBone;  // editor-set; optional on a break, where coins start

  Engine::Vector3 _hammerFirstLocalEulerAngles;  // the rest angle, degrees
  Engine::Vector3 _swingSpan;                    // from the rest to the far angle, the short way
  float _swingTime = 0;                          // seconds of game time the hammer has swung
  float _fullSwing = 0;                          // degrees between the rest and the far angle
  bool _stopHammer = false;                      // struck: the swing is over for good
  Engine::Tween _missShake;
};
