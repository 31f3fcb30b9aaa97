#pragma once
// The spine: once the hands are in place, a downward drag presses the spine's inverse-kinematics
// target down along the world vertical and it springs back toward its rest height every frame; the
// depth below rest is the stick, 0 at rest to 1 at SpineMoveAmount. Pressing deeper than that breaks
// the spine at once. The drag surface, the gauge and the hands show only while the controller is
// enabled, and the first counted score switches it off. A good score relaxes the patient, pays the
// coins from the fake spine bone and completes the level; a bad one breaks the spine:
//   0 s  the level fails (menu after 5 s), the camera cuts to the break pose and the body shows its
//        broken texture
//   1 s  pain face, the bone bursts, the target is punched up
//   3 s  the camera goes back to the normal pose and the body's own texture comes back

#include "gameplay/CrackController.h"
#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

class BrokeableFakeBone;
class FaceGesture;
class Tutorial;

class CrackSpineController : public CrackController {
 public:
  static constexpr float RESULT_MENU_DELAY_COMPLETED = 3;  // seconds
  static constexpr float RESULT_MENU_DELAY_FAILED = 5;
  static constexpr float CAMERA_CUT_DURATION = 1;  // seconds of each cut
  static constexpr float BURST_DELAY = 1;          // seconds from the break to the burst
  static constexpr float RETURN_CUT_DELAY = 2;     // seconds from the burst to the cut back
  static constexpr float BREAK_PUNCH_UP = 0.1f;    // world units
  static constexpr float BREAK_PUNCH_DURATION = 0.5f;
  static constexpr float CRACK_SHAKE_DURATION = 0.35f;   // seconds
  static constexpr float CRACK_SHAKE_STRENGTH = 0.075f;  // world units
  static constexpr int CRACK_SHAKE_VIBRATO = 10;
  static constexpr float CRACK_SHAKE_RANDOMNESS = 90;  // degrees

  void ChangeControllerEnabling(bool value) override;
  void ReturnToFirstLocation() override;
  void UpdateLocation(const Engine::PointerEventData& event) override;
  void CrackSuccesedScore(int score) override;
  float GetStickPositionRaw() override;

  // editor-set
  Engine::Ref<Engine::SceneObject> IKTarget;                  // the spine's inverse-kinematics target
  Engine::Ref<Engine::Texture> SpineBodyTexture;              // the body's texture while the spine is broken
  Engine::Ref<Engine::SkinnedMeshRenderer> SpineSkinnedMesh;  // the body whose "_BaseMap" is swapped
  Engine::Ref<Engine::SceneObject> NormalCameraLocation;      // the camera's pose after the break
  Engine::Ref<Engine::SceneObject> SpineCameraLocation;       // and for it
  Engine::Ref<FaceGesture> FaceRelaxGesture;                  // optional, like the hint
  Engine::Ref<FaceGesture> FacePainGesture;
  Engine::Ref<Tutorial> SwipeToGreenTutorial;           // shown when the controller is switched on
  Engine::Ref<Engine::AudioClipAsset> NormalInputClip;  // the creak of a press
  Engine::Ref<Engine::AudioClipAsset> LevelCompletedClip;
  Engine::Ref<Engine::SceneObject> CanvasOnDrag;      // the drag surface, the gauge and the hands:
  Engine::Ref<Engine::SceneObject> CanvasSpineCrack;  // active only while the controller is enabled
  Engine::Ref<Engine::SceneObject> Hands;
  float SpineMoveAmount = 1;                     // world units: the allowed depth below rest
  float SpineMoveSpeed = 1;                      // world units per drag step (CrackController::DragStep)
  float SpineMoveReturnLerpModifier = 1;         // share of the way back to rest per second
  float NormalInputClipPlayMoveAmount = 0.004f;  // world units: the least move of a drag event that creaks

  static void RegisterType();

 protected:
  void Start() override;  // the rest height; checks the references the spine needs

 private:
  void Break();
  void Crack();
  void Burst();
  bool CheckReferences() const;  // logs the missing ones, or a depth that is not positive
  float Deepest() const { return _firstSpineIKPosition.y - SpineMoveAmount; }

  Engine::Ref<BrokeableFakeBone> brokeableFakeSpineBone;  // editor-set; where the coins start

  Engine::Vector3 _firstSpineIKPosition;  // the target's world position at start: rest
  bool _ready = false;                    // the references are there and rest is stored
};
