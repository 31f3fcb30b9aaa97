/*
 * Compares the positions of two nodes every frame and, the first time they are close enough, hands
 * the scene over from placing the bone to the crack controller. Awake switches that controller
 * off, Update polls the distance, and the _targetReached flag makes the hand-over final.
 */
#include "gameplay/BoneTargetPositionChecker.h"

#include "gameplay/CameraController.h"
#include "gameplay/ReferenceCheck.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

void BoneTargetPositionChecker::Awake() {
  if (crackController) crackController->ChangeControllerEnabling(false);
}

void BoneTargetPositionChecker::Start() {
  // crackController is not asked for here: it is optional, and each use tests for it.
  if (!ReferenceCheck("BoneTargetPositionChecker", *this)
           .Need(IKTarget, "IKTarget")
           .Need(IKVisualTarget, "IKVisualTarget")
           .Need(boneMonitor, "boneMonitor")
           .Need(TargetReachedNewCameraLocation, "TargetReachedNewCameraLocation")
           .Passed("the bone's placement never ends"))
    SetEnabled(false);
}

void BoneTargetPositionChecker::Update() {
  CheckTargetReached();
}

void BoneTargetPositionChecker::CheckTargetReached() {
  if (_targetReached || !IKTarget || !IKVisualTarget) return;
  const float distance =
      Engine::Vector3::Distance(IKTarget->GetNode().Position(), IKVisualTarget->GetNode().Position());
  // With RequiredDistance at 0.1, nodes 0.1 apart pass and nodes 0.12 apart wait for a later
  // frame.
  if (distance > RequiredDistance) return;
  // Set before the steps below, so a missing camera or location is logged once, not every frame,
  // and the rest of the hand-over still happens.
  _targetReached = true;
  if (CameraController* camera = CameraController::Instance(); camera && TargetReachedNewCameraLocation)
    camera->ChangeCameraTransform(*TargetReachedNewCameraLocation, CAMERA_CUT_DURATION);
  else
    Engine::Log::Error(
        "BoneTargetPositionChecker: no CameraController or location for the crack phase's camera");
  if (boneMonitor) boneMonitor->GetSceneObject().SetActive(false);
  if (crackController) crackController->ChangeControllerEnabling(true);
}

void BoneTargetPositionChecker::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<BoneTargetPositionChecker>("BoneTargetPositionChecker")
      .Field("IKTarget", &BoneTargetPositionChecker::IKTarget)
      .Field("IKVisualTarget", &BoneTargetPositionChecker::IKVisualTarget)
      .Field("boneMonitor", &BoneTargetPositionChecker::boneMonitor)
      .Field("TargetReachedNewCameraLocation", &BoneTargetPositionChecker::TargetReachedNewCameraLocation)
      .Field("crackController", &BoneTargetPositionChecker::crackController)
      .Field("RequiredDistance", &BoneTargetPositionChecker::RequiredDistance);
}
