#pragma once
// The neck: a sideways drag turns the head's inverse-kinematics target about its own up axis and the
// head drifts back to rest; a turn of TargetMaxRotateLimit degrees is a full stick. While a level is
// played the fear face grows with the turn and the camera rides its spline. A good score relaxes the
// patient, pays the coins from the fake neck bone and completes the level; a bad one, or a turn past
// the limit, breaks the neck:
//   0 s  the head stops drifting back, the level fails (menu after 7 s), the camera cuts to the break
//        pose and the body shows its broken texture
//   1 s  pain face, the bone bursts, the head is punched and then rolls over by 90 degrees
//   3 s  the camera cuts to the broken pose and the body's own texture comes back

#include "gameplay/CrackController.h"
#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/audio/engine/AudioSource.h"
#include "platform/math/BezierSpline.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

class BrokeableFakeBone;
class FaceGesture;

class CrackHeadController : public CrackController {
 public:
  static constexpr float RESULT_MENU_DELAY_COMPLETED = 3;  // seconds
  static constexpr float RESULT_MENU_DELAY_FAILED = 7;
  static constexpr float BREAK_CUT_DURATION = 1;        // seconds of the cut to NeckCameraLocation
  static constexpr float BROKEN_CUT_DURATION = 0.33f;   // seconds of the cut to NeckBrokenCameraLocation
  static constexpr float BURST_DELAY = 1;               // seconds from the break to the burst
  static constexpr float BROKEN_CUT_DELAY = 2;          // seconds from the burst to the second cut
  static constexpr float BREAK_PUNCH_ROLL = 30;         // degrees about the head's own forward axis
  static constexpr float BREAK_PUNCH_DURATION = 0.5f;   // seconds
  static constexpr float BREAK_ROLL = 90;               // degrees of the roll-over after the punch
  static constexpr float BREAK_ROLL_DURATION = 1;       // seconds
  static constexpr float CRACK_SHAKE_DURATION = 0.25f;  // seconds
  static constexpr float CRACK_SHAKE_STRENGTH = 30;     // degrees
  static constexpr int CRACK_SHAKE_VIBRATO = 10;
  static constexpr float CRACK_SHAKE_RANDOMNESS = 90;  // degrees

  void ReturnToFirstLocation() override;
  void UpdateLocation(const Engine::PointerEventData& event) override;
  void CrackSuccesedScore(int score) override;
  float GetStickPositionRaw() override;

  // editor-set
  Engine::Ref<Engine::SceneObject> IKTarget;                  // the head's inverse-kinematics target
  Engine::Ref<Engine::Texture> NeckBodyTexture;               // the body's texture while the neck is broken
  Engine::Ref<Engine::SkinnedMeshRenderer> NeckSkinnedMesh;   // the body whose "_BaseMap" is swapped
  Engine::Ref<Engine::SceneObject> NeckCameraLocation;        // the camera's pose for the break
  Engine::Ref<Engine::SceneObject> NeckBrokenCameraLocation;  // and after it
  Engine::Ref<FaceGesture> FaceFearGesture;                   // optional, like the two below
  Engine::Ref<FaceGesture> FaceRelaxGesture;
  Engine::Ref<FaceGesture> FacePainGesture;
  Engine::Ref<Engine::SceneObject> VirtualCameraNode;   // moved along CameraSpline during play
  Engine::BezierSpline CameraSpline;                    // in this object's space
  Engine::Ref<Engine::AudioClipAsset> NormalInputClip;  // the creak of a drag
  Engine::Ref<Engine::AudioClipAsset> LevelCompletedClip;
  float BoneReturnFirstRotationLerpModifier = 1;  // share of the way back to rest per second
  float TargetMaxRotateLimit = 90;                // degrees: a full stick, and the break beyond it
  float TargetRotateSpeed = 1;                    // degrees per drag step (CrackController::DragStep)
  float NormalInputClipPlayRotateAmount = 3;      // degrees: the least turn of a drag event that creaks

  static void RegisterType();

 protected:
  void Start() override;   // the rest pose; checks the references the neck needs
  void Update() override;  // the base's step, then the fear face and the camera path

 private:
  void Break();
  void Crack();
  void Burst();
  bool CheckReferences() const;  // logs the missing ones

  Engine::Ref<BrokeableFakeBone> brokeableFakeNeckBone;  // editor-set; where the coins start

  Engine::Vector3 _boneFirstRotation;  // the target's world Euler angles at start, degrees
  Engine::Quaternion _boneFirstRotationQuaternion;
};
