/*
 * Lets vertical drags press the spine's target down from its rest height, while every frame pulls
 * it part of the way back; the depth reached, as a share of SpineMoveAmount, is the stick
 * position. A result comes either from the gauge's score or straight from a drag that goes too
 * deep, and both pass through CrackSuccesedScore. A good result plays out in one step, a bad one
 * in three: the break, the burst and the cut back, each later step started by a delayed call from
 * the one before.
 */
#include "gameplay/CrackSpineController.h"

#include <algorithm>
#include <string>

#include "core/DelayManager.h"
#include "gameplay/BrokeableFakeBone.h"
#include "gameplay/FaceGesture.h"
#include "gameplay/GameManager.h"
#include "gameplay/ReferenceCheck.h"
#include "gameplay/Tutorial.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "platform/tween/Tweens.h"

using KelTemplateNamespace::DelayManager;

// Stores the rest position in world space, the space in which the return, the drag and the stick
// all work. Drags stay without effect after this step until ChangeControllerEnabling(true) is
// called.
void CrackSpineController::Start() {
  CrackController::Start();
  if (!CheckReferences()) {
    SetEnabled(false);  // a spine without its parts would fail at the first frame or score
    return;
  }
  _firstSpineIKPosition = IKTarget->GetNode().Position();
}

// The depth is tested first and ends the check, so missing references are not listed until it is
// positive. The negated comparison also rejects NaN. The fake bone is not demanded, since Burst
// and Crack both manage without it.
bool CrackSpineController::CheckReferences() const {
  if (!(SpineMoveAmount > 0)) {  // the stick is the depth over it
    Engine::Log::Error("CrackSpineController on '" + GetSceneObject().Name() +
                       "' has no allowed depth (SpineMoveAmount " + std::to_string(SpineMoveAmount) +
                       "); the spine stays still");
    return false;
  }
  return ReferenceCheck("CrackSpineController", *this)
      .Need(IKTarget, "IKTarget")
      .Need(SpineBodyTexture, "SpineBodyTexture")
      .Need(SpineSkinnedMesh, "SpineSkinnedMesh")
      .Need(NormalCameraLocation, "NormalCameraLocation")
      .Need(SpineCameraLocation, "SpineCameraLocation")
      .Need(CanvasOnDrag, "CanvasOnDrag")
      .Need(CanvasSpineCrack, "CanvasSpineCrack")
      .Need(Hands, "Hands")
      .Passed("the spine stays still");
}

// Break and Crack switch off through here too, so a result takes the drag surface and the hands
// away along with the flag that UpdateLocation tests.
void CrackSpineController::ChangeControllerEnabling(bool value) {
  CrackController::ChangeControllerEnabling(value);
  // The placement checker switches the spine off while the scene is being created, before the start
  // step has checked the references: an empty one is named there.
  for (const Engine::Ref<Engine::SceneObject>* shown : {&CanvasOnDrag, &CanvasSpineCrack, &Hands})
    if (*shown) (*shown)->SetActive(value);
  if (value && SwipeToGreenTutorial) SwipeToGreenTutorial->Show();
}

void CrackSpineController::ReturnToFirstLocation() {
  // Enabled or not: after a result the spine settles back to rest.
  Engine::Node& target = IKTarget->GetNode();
  const float share = ReturnShare(SpineMoveReturnLerpModifier, Engine::Time::DeltaTime());
  // The share is at most 1, so the target approaches its rest position without overshooting it.
  target.SetPosition(Engine::Vector3::Lerp(target.Position(), _firstSpineIKPosition, share));
}

void CrackSpineController::UpdateLocation(const Engine::PointerEventData& event) {
  if (!ControllerEnabling()) return;
  Engine::Node& target = IKTarget->GetNode();
  const float step = DragStep(event.Delta.y) * SpineMoveSpeed;  // a drag down presses the spine
  Engine::Vector3 position = target.Position();
  position.y += step;
  // This has to come before the clamp, after which the height is never below Deepest(). While no
  // level is played the score is ignored and the press merely stops at that depth.
  if (position.y < Deepest()) CrackSuccesedScore(-1);  // pressed past the depth: it breaks at once
  // The upper bound is the rest height: an upward drag can undo a press but not lift the spine
  // above rest, which would make the stick negative.
  position.y = std::clamp(position.y, Deepest(), _firstSpineIKPosition.y);
  // A press that has just broken the spine is still written, so the spine settles back from its
  // deepest point.
  target.SetPosition(position);
  Creak(NormalInputClip, step, NormalInputClipPlayMoveAmount);
}

// With a rest height of 1.0 and a SpineMoveAmount of 0.2, a target at 0.95 gives 0.05 / 0.2 =
// 0.25, and one at 0.8 gives a full stick of 1. The start step has ruled out a zero divisor.
float CrackSpineController::GetStickPositionRaw() {
  return (_firstSpineIKPosition.y - IKTarget->GetNode().Position().y) / SpineMoveAmount;
}

void CrackSpineController::CrackSuccesedScore(int score) {
  // The gauge raises its score every frame after the dwell; the level ends on the first one.
  if (score == 0 || !LevelPlaying()) return;
  // LevelPlaying() has just found a GameManager, which Break and Crack rely on when they use the
  // instance unchecked.
  if (score < 0)
    Break();
  else
    Crack();
}

void CrackSpineController::Break() {
  ChangeControllerEnabling(false);
  GameManager::Instance()->FailLevel(RESULT_MENU_DELAY_FAILED);
  CutTo(SpineCameraLocation, CAMERA_CUT_DURATION);
  ShowBrokenBody(SpineSkinnedMesh, SpineBodyTexture);
  // The delayed call runs long after this method has returned, so it holds a Ref it can test; a
  // bare this could not tell that the component is gone.
  const Engine::Ref<CrackSpineController> self = this;
  DelayManager::WaitAndInvoke(
      [self] {
        if (self) self->Burst();  // the scene may have gone meanwhile
      },
      BURST_DELAY);
}

void CrackSpineController::Burst() {
  if (FacePainGesture) FacePainGesture->DoGesture();
  if (brokeableFakeSpineBone)
    brokeableFakeSpineBone->DoExplosion();  // the burst plays its own heavy haptic
  else
    Engine::Haptics::Current().Play(Engine::HapticKind::HeavyImpact);
  // The spring-back runs on after a break, so by now it has had BURST_DELAY to bring the target up
  // from the depth of the press.
  Engine::Tweens::DOPunchPosition(IKTarget->GetNode(), Engine::Vector3::Up() * BREAK_PUNCH_UP,
                                  BREAK_PUNCH_DURATION, 10, 1);
  // This delay counts from the burst, so the cut back comes BURST_DELAY + RETURN_CUT_DELAY after
  // the break.
  const Engine::Ref<CrackSpineController> self = this;
  DelayManager::WaitAndInvoke(
      [self] {
        if (!self) return;
        CutTo(self->NormalCameraLocation, CAMERA_CUT_DURATION);
        self->RestoreBody(self->SpineSkinnedMesh);
      },
      RETURN_CUT_DELAY);
}

void CrackSpineController::Crack() {
  if (FaceRelaxGesture) FaceRelaxGesture->DoGesture();
  ChangeControllerEnabling(false);
  GameManager::Instance()->CompleteLevel(RESULT_MENU_DELAY_COMPLETED);
  Engine::Tweens::DOShakePosition(IKTarget->GetNode(), CRACK_SHAKE_DURATION, CRACK_SHAKE_STRENGTH,
                                  CRACK_SHAKE_VIBRATO, CRACK_SHAKE_RANDOMNESS, false, true);
  if (brokeableFakeSpineBone) {
    PayCoinsFrom(brokeableFakeSpineBone->GetNode().Position());
  } else {
    Engine::Log::Error("CrackSpineController on '" + GetSceneObject().Name() +
                       "' has no brokeableFakeSpineBone; the coins start at the spine's target");
    // The target is a usable stand-by because the start step disables the component when it is
    // missing.
    PayCoinsFrom(IKTarget->GetNode().Position());
  }
  Engine::Haptics::Current().Play(Engine::HapticKind::SoftImpact);
  Play2D(LevelCompletedClip);
}

void CrackSpineController::RegisterType() {
  auto type = Engine::TypeRegistry::Instance().Component<CrackSpineController>("CrackSpineController");
  // Adds the input and the gauge, which belong to the base; without them OnEnable would have
  // nothing to listen to.
  RegisterBaseFields(type);
  type.Field("IKTarget", &CrackSpineController::IKTarget)
      .Field("brokeableFakeSpineBone", &CrackSpineController::brokeableFakeSpineBone)
      .Field("SpineBodyTexture", &CrackSpineController::SpineBodyTexture)
      .Field("SpineSkinnedMesh", &CrackSpineController::SpineSkinnedMesh)
      .Field("NormalCameraLocation", &CrackSpineController::NormalCameraLocation)
      .Field("SpineCameraLocation", &CrackSpineController::SpineCameraLocation)
      .Field("FaceRelaxGesture", &CrackSpineController::FaceRelaxGesture)
      .Field("FacePainGesture", &CrackSpineController::FacePainGesture)
      .Field("SwipeToGreenTutorial", &CrackSpineController::SwipeToGreenTutorial)
      .Field("NormalInputClip", &CrackSpineController::NormalInputClip)
      .Field("LevelCompletedClip", &CrackSpineController::LevelCompletedClip)
      .Field("CanvasOnDrag", &CrackSpineController::CanvasOnDrag)
      .Field("CanvasSpineCrack", &CrackSpineController::CanvasSpineCrack)
      .Field("Hands", &CrackSpineController::Hands)
      .Field("SpineMoveAmount", &CrackSpineController::SpineMoveAmount)
      .Field("SpineMoveSpeed", &CrackSpineController::SpineMoveSpeed)
      .Field("SpineMoveReturnLerpModifier", &CrackSpineController::SpineMoveReturnLerpModifier)
      .Field("NormalInputClipPlayMoveAmount", &CrackSpineController::NormalInputClipPlayMoveAmount);
}
