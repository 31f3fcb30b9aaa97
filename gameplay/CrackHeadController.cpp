#include "gameplay/CrackHeadController.h"

#include <cmath>
#include <string>

#include "core/DelayManager.h"
#include "gameplay/BrokeableFakeBone.h"
#include "gameplay/FaceGesture.h"
#include "gameplay/GameManager.h"
#include "gameplay/ReferenceCheck.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"

using KelTemplateNamespace::DelayManager;

namespace {

// Euler readbacks lie in [0, 360); the neck compares turns in (-180, 180].
float Signed(float degrees) {
  // 350 becomes -10, while 180 stays 180.
  return degrees > 180 ? degrees - 360 : degrees;
}

}  // namespace

void CrackHeadController::Start() {
  CrackController::Start();
  if (!CheckReferences()) {
    SetEnabled(false);  // a neck without its parts would fail at the first frame or score
    return;
  }
  ChangeControllerEnabling(true);
  const Engine::Node& target = IKTarget->GetNode();
  _boneFirstRotation = target.EulerAngles();
  _boneFirstRotationQuaternion = target.Rotation();
}

bool CrackHeadController::CheckReferences() const {
  return ReferenceCheck("CrackHeadController", *this)
      .Need(IKTarget, "IKTarget")
      .Need(brokeableFakeNeckBone, "brokeableFakeNeckBone")
      .Need(NeckBodyTexture, "NeckBodyTexture")
      .Need(NeckSkinnedMesh, "NeckSkinnedMesh")
      .Need(NeckCameraLocation, "NeckCameraLocation")
      .Need(NeckBrokenCameraLocation, "NeckBrokenCameraLocation")
      .Need(VirtualCameraNode, "VirtualCameraNode")
      .Passed("the neck stays still");
}

void CrackHeadController::Update() {
  CrackController::Update();
  const bool playing = LevelPlaying();
  // Twice the deflection: half a turn already shows full fear.
  if (FaceFearGesture) FaceFearGesture->ChangeGesture(playing ? 2 * std::fabs(GetStickPositionRaw()) : 0);
  if (playing) {
    // Rest is at 0.5 on the spline; a stick of 0.5 gives 0 and one of -0.5 gives 1. The point is
    // in this object's space, so it is turned into a world position below.
    const Engine::Vector3 point = CameraSpline.GetPoint(0.5f - GetStickPositionRaw());
    VirtualCameraNode->GetNode().SetPosition(GetNode().TransformPoint(point));
  }
}

float CrackHeadController::GetStickPositionRaw() {
  // The stored rest yaw is compared as read, in [0, 360): rest poses face within [0, 180].
  const float y = Signed(IKTarget->GetNode().EulerAngles().y);
  // With a rest yaw of 0 and a limit of 90, a yaw read as 315 is -45 and gives 0.5. The result is
  // not clamped here; the gauge clamps it.
  return -(y - _boneFirstRotation.y) / TargetMaxRotateLimit;
}

void CrackHeadController::ReturnToFirstLocation() {
  if (!ControllerEnabling()) return;
  // The rest rotation was taken in world space and is applied locally: the target's parent is
  // expected not to be turned.
  Engine::Node& target = IKTarget->GetNode();
  const float share = ReturnShare(BoneReturnFirstRotationLerpModifier, Engine::Time::DeltaTime());
  target.SetLocalRotation(
      Engine::Quaternion::Lerp(target.LocalRotation(), _boneFirstRotationQuaternion, share));
}

void CrackHeadController::UpdateLocation(const Engine::PointerEventData& event) {
  Engine::Node& target = IKTarget->GetNode();
  if (std::fabs(Signed(target.LocalEulerAngles().y)) >
      std::fabs(_boneFirstRotation.y) + TargetMaxRotateLimit) {
    CrackSuccesedScore(-1);  // turned past the limit: the neck breaks at once
    return;
  }
  const float step = DragStep(event.Delta.x) * TargetRotateSpeed;
  target.Rotate({0, -step, 0}, Engine::Space::Self);  // a drag to the right moves the stick right
  Creak(NormalInputClip, step, NormalInputClipPlayRotateAmount);
}

void CrackHeadController::CrackSuccesedScore(int score) {
  // The gauge raises its score every frame after the dwell; the level ends on the first one.
  if (score == 0 || !LevelPlaying()) return;
  if (score < 0)
    Break();
  else
    Crack();
}

void CrackHeadController::Break() {
  ChangeControllerEnabling(false);  // the head stays where the break leaves it
  GameManager::Instance()->FailLevel(RESULT_MENU_DELAY_FAILED);
  CutTo(NeckCameraLocation, BREAK_CUT_DURATION);
  ShowBrokenBody(NeckSkinnedMesh, NeckBodyTexture);
  const Engine::Ref<CrackHeadController> self = this;
  DelayManager::WaitAndInvoke(
      [self] {
        if (self) self->Burst();  // the scene may have gone meanwhile
      },
      BURST_DELAY);
}

void CrackHeadController::Burst() {
  if (FacePainGesture) FacePainGesture->DoGesture();
  brokeableFakeNeckBone->DoExplosion();  // the burst plays its own heavy haptic
  Engine::Node& target = IKTarget->GetNode();
  Engine::Tweens::DOPunchRotation(target, {0, 0, BREAK_PUNCH_ROLL}, BREAK_PUNCH_DURATION, 10, 1);
  Engine::Tweens::DORotateBy(target, target.Forward() * BREAK_ROLL, BREAK_ROLL_DURATION, Engine::Space::World)
      .SetDelay(BREAK_PUNCH_DURATION);
  const Engine::Ref<CrackHeadController> self = this;
  DelayManager::WaitAndInvoke(
      [self] {
        if (!self) return;
        CutTo(self->NeckBrokenCameraLocation, BROKEN_CUT_DURATION);
        self->RestoreBody(self->NeckSkinnedMesh);
      },
      BROKEN_CUT_DELAY);
}

void CrackHeadController::Crack() {
  GameManager& level = *GameManager::Instance();
  level.CompleteLevel(RESULT_MENU_DELAY_COMPLETED);
  Engine::Tweens::DOShakeRotation(IKTarget->GetNode(), CRACK_SHAKE_DURATION, CRACK_SHAKE_STRENGTH,
                                  CRACK_SHAKE_VIBRATO, CRACK_SHAKE_RANDOMNESS, true);
  if (FaceRelaxGesture) FaceRelaxGesture->DoGesture();
  PayCoinsFrom(brokeableFakeNeckBone->GetNode().Position());
  Engine::Haptics::Current().Play(Engine::HapticKind::SoftImpact);
  Play2D(LevelCompletedClip);
}

void CrackHeadController::RegisterType() {
  auto type = Engine::TypeRegistry::Instance().Component<CrackHeadController>("CrackHeadController");
  // The base's input and gauge references are registered on this type, next to its own fields.
  RegisterBaseFields(type);
  type.Field("IKTarget", &CrackHeadController::IKTarget)
      .Field("brokeableFakeNeckBone", &CrackHeadController::brokeableFakeNeckBone)
      .Field("NeckBodyTexture", &CrackHeadController::NeckBodyTexture)
      .Field("NeckSkinnedMesh", &CrackHeadController::NeckSkinnedMesh)
      .Field("NeckCameraLocation", &CrackHeadController::NeckCameraLocation)
      .Field("NeckBrokenCameraLocation", &CrackHeadController::NeckBrokenCameraLocation)
      .Field("FaceFearGesture", &CrackHeadController::FaceFearGesture)
      .Field("FaceRelaxGesture", &CrackHeadController::FaceRelaxGesture)
      .Field("FacePainGesture", &CrackHeadController::FacePainGesture)
      .Field("VirtualCameraNode", &CrackHeadController::VirtualCameraNode)
      .Field("CameraSpline", &CrackHeadController::CameraSpline)
      .Field("NormalInputClip", &CrackHeadController::NormalInputClip)
      .Field("LevelCompletedClip", &CrackHeadController::LevelCompletedClip)
      .Field("BoneReturnFirstRotationLerpModifier", &CrackHeadController::BoneReturnFirstRotationLerpModifier)
      .Field("TargetMaxRotateLimit", &CrackHeadController::TargetMaxRotateLimit)
      .Field("TargetRotateSpeed", &CrackHeadController::TargetRotateSpeed)
      .Field("NormalInputClipPlayRotateAmount", &CrackHeadController::NormalInputClipPlayRotateAmount);
}
