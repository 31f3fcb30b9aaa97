/*
 * Swings a hammer between its rest and far angles, scores a tap by the gauge zone the stick is in,
 * and plays the strike that follows. UpdateLocation passes the zone's score to CrackSuccesedScore,
 * which settles the level's result and calls Strike; from there tween callbacks lead through Down
 * to Landed, which ends in Relieved for 1 or Broken for -1. The score travels along in the
 * callbacks. _stopHammer, set by Strike, ends both the swing and the taps for good.
 */
#include "gameplay/CrackArmController.h"

#include <string>

#include "core/DelayManager.h"
#include "gameplay/BrokeableFakeBone.h"
#include "gameplay/FaceGesture.h"
#include "gameplay/GameManager.h"
#include "gameplay/ReferenceCheck.h"
#include "gameplay/Tutorial.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "platform/tween/Tweens.h"

using KelTemplateNamespace::DelayManager;

namespace {

// Strike and Landed write the same score, so a trace shows which landing belongs to which strike.
void TraceHammer(const char* phase, int score) {
  Engine::World::Current().GetTrace().Write("hammer", {{"phase", phase}, {"score", score}});
}

}  // namespace

void CrackArmController::Start() {
  CrackController::Start();
  if (!CheckReferences()) {
    SetEnabled(false);  // an arm without its parts would fail at the first swing or tap
    return;
  }
  // Read before the first swing step moves the hammer. The swing, the stick's position and the
  // landing all measure from this angle, so a reading taken in mid-swing would shift all three.
  _hammerFirstLocalEulerAngles = Hammer->GetNode().LocalEulerAngles();
  // Each angle swings the short way to the far one: the rest reads back in [0, 360), so a rest of
  // -10 degrees reads 350 and a far angle of -55 lies 45 degrees away, not 405.
  const Engine::Vector3 from = _hammerFirstLocalEulerAngles, to = HammerMaxLocalEulerAngles;
  // In that example the span is -45, and halfway through the swing the hammer is set to 350 - 22.5
  // = 327.5 degrees.
  _swingSpan = {Engine::Mathf::DeltaAngle(from.x, to.x), Engine::Mathf::DeltaAngle(from.y, to.y),
                Engine::Mathf::DeltaAngle(from.z, to.z)};
  // The single angle between the two poses, which GetStickPositionRaw divides by. It is not the
  // sum of the spans when several axes turn.
  _fullSwing = Engine::Quaternion::Angle(Engine::Quaternion::Euler(_hammerFirstLocalEulerAngles),
                                         Engine::Quaternion::Euler(HammerMaxLocalEulerAngles));
  if (_fullSwing == 0) {
    Engine::Log::Error("CrackArmController on '" + GetSceneObject().Name() +
                       "': HammerMaxLocalEulerAngles is the hammer's rest angle; the stick stays at rest");
  }
}

// The fake bone, the gestures and the tutorial are not required here, because the code that uses
// them tests for them.
bool CrackArmController::CheckReferences() const {
  return ReferenceCheck("CrackArmController", *this)
      .Need(eventSystemInput, "eventSystemInput")
      .Need(crackMonitor, "crackMonitor")
      .Need(RodAndHammer, "RodAndHammer")
      .Need(Hammer, "Hammer")
      .Need(CanvasInput, "CanvasInput")
      .Need(CrackMonitorUI, "CrackMonitorUI")
      .Need(NormalCameraLocation, "NormalCameraLocation")
      .Need(NearArmCameraLocation, "NearArmCameraLocation")
      .Need(ArmSkinnedMesh, "ArmSkinnedMesh")
      .Need(ArmBodyTexture, "ArmBodyTexture")
      .Need(IKLeftHandTarget, "IKLeftHandTarget")
      .Passed("the hammer stays still");
}

void CrackArmController::ChangeControllerEnabling(bool value) {
  CrackController::ChangeControllerEnabling(value);
  // This can be called before Start has checked the references, for example from another
  // component's Awake, so each one is tested.
  for (const Engine::Ref<Engine::SceneObject>& shown : {RodAndHammer, CanvasInput, CrackMonitorUI}) {
    if (shown) shown->SetActive(value);
  }
  if (value && TapOnGreenTutorial) TapOnGreenTutorial->Show();
}

void CrackArmController::ReturnToFirstLocation() {
  if (!ControllerEnabling() || _stopHammer) return;
  // The swing starts from rest when the controller is switched on, so the player always sees it
  // set off from the arm.
  _swingTime += Engine::Time::DeltaTime();
  // PingPong runs 0 to 1 and back, so a full cycle takes 2 / HammerRotateSpeed seconds. At speed
  // 0.5, after 3 seconds, it gets 1.5 and gives 0.5, halfway on the way back.
  const float p = Engine::Mathf::Clamp01(Engine::Mathf::PingPong(_swingTime * HammerRotateSpeed, 1));
  Hammer->GetNode().SetLocalEulerAngles(_hammerFirstLocalEulerAngles + _swingSpan * p);
}

// 1 at the rest angle, falling to 0 at the far one. With a 45 degree swing about one axis, a
// hammer 15 degrees from rest gives 30 / 45, about 0.67.
float CrackArmController::GetStickPositionRaw() {
  if (_fullSwing == 0) return 1;  // no swing: the stick stays at rest
  const Engine::Quaternion far = Engine::Quaternion::Euler(HammerMaxLocalEulerAngles);
  return Engine::Quaternion::Angle(Hammer->GetNode().LocalRotation(), far) / _fullSwing;
}

// Where the tap lands does not matter, only when: the score is that of the zone the gauge reports
// at this moment.
void CrackArmController::UpdateLocation(const Engine::PointerEventData&) {
  CrackSuccesedScore(crackMonitor->GetCurrentCrack().Score);  // a tap counts at once, without a dwell
}

// 1 completes the level, -1 fails it, 0 is a miss that leaves the player free to tap again, and
// other values strike without a result.
void CrackArmController::CrackSuccesedScore(int score) {
  // After the strike the hammer is spent: with no result the level is still played, but later
  // taps must not strike again.
  if (!LevelPlaying() || _stopHammer) return;
  if (score == 0) {
    // A miss wobbles the hammer; a second miss while it still wobbles would shake from a shaken
    // position and leave the hammer off its pivot.
    if (!_missShake.IsActive()) {
      // The shake moves the hammer's position while the swing sets its angles, so the swing goes
      // on undisturbed during a miss.
      _missShake =
          Engine::Tweens::DOShakePosition(Hammer->GetNode(), MISS_SHAKE_DURATION, MISS_SHAKE_STRENGTH,
                                          MISS_SHAKE_VIBRATO, SHAKE_RANDOMNESS, false, true);
    }
    return;
  }
  GameManager& level = *GameManager::Instance();
  if (score == 1) {
    // The result is given at the tap, before the strike is played; the delay holds back the result
    // menu.
    level.CompleteLevel(RESULT_MENU_DELAY_COMPLETED);
  } else if (score == -1) {
    level.FailLevel(RESULT_MENU_DELAY_FAILED);
    CutTo(NearArmCameraLocation, BREAK_CUT_DURATION);
    // Broken puts the body back with RestoreBody on the same mesh once its delay is over.
    ShowBrokenBody(ArmSkinnedMesh, ArmBodyTexture);
  } else {
    const std::string zone = "a zone scores " + std::to_string(score);
    Engine::Log::Warning("CrackArmController on '" + GetSceneObject().Name() + "': " + zone +
                         ", but arm zones score -1, 0 or 1; the hammer strikes without a result");
  }
  Strike(score);
}

void CrackArmController::Strike(int score) {
  // Set before the tweens start, or the next swing step would overwrite the angles they are
  // turning.
  _stopHammer = true;
  TraceHammer("strike", score);
  CrackMonitorUI->SetActive(false);
  if (TapOnGreenTutorial) TapOnGreenTutorial->Hide();  // the hint goes with the gauge
  // The tween may outlast this component, so the callback holds a Ref, which tests false once the
  // component is destroyed, rather than a bare this.
  const Engine::Ref<CrackArmController> self = this;
  // Turns by an amount relative to wherever the tap stopped the hammer, so the wind-up ends at a
  // different angle each time.
  Engine::Tweens::DORotateBy(Hammer->GetNode(), {0, 0, WIND_UP_ANGLE}, WIND_UP_DURATION, Engine::Space::Self)
      .SetEase(Engine::Ease::Linear)
      .SetDelay(score == -1 ? BREAK_WIND_UP_DELAY : 0)  // the camera reaches the arm first
      .OnComplete([self, score] {
        if (self) self->Down(score);
      });
}

void CrackArmController::Down(int score) {
  // Runs beside the hammer's fall on a delay of its own, and nothing waits for it. Changing
  // DOWN_DELAY or DOWN_DURATION means matching ROD_SHAKE_DELAY again by hand.
  Engine::Tweens::DOShakePosition(RodAndHammer->GetNode(), ROD_SHAKE_DURATION, ROD_SHAKE_STRENGTH,
                                  LANDING_SHAKE_VIBRATO, SHAKE_RANDOMNESS, false, true)
      .SetDelay(ROD_SHAKE_DELAY);
  const Engine::Ref<CrackArmController> self = this;
  // Goes to the stored rest angle, not back by the wind-up, so the hammer ends at rest from any
  // starting angle. Landed runs when the whole tween is complete, after the last bounce.
  Engine::Tweens::DOLocalRotate(Hammer->GetNode(), _hammerFirstLocalEulerAngles, DOWN_DURATION)
      .SetEase(Engine::Ease::OutBounce)
      .SetDelay(DOWN_DELAY)
      .OnComplete([self, score] {
        if (self) self->Landed(score);
      });
}

// The sound and the trace come with every strike; a score other than 1 or -1 ends here.
void CrackArmController::Landed(int score) {
  Play2D(HammerClip);
  TraceHammer("landed", score);
  if (score == 1)
    Relieved();
  else if (score == -1)
    Broken();
}

void CrackArmController::Relieved() {
  if (FaceRelaxGesture) FaceRelaxGesture->DoGesture();
  if (brokeableFakeArmBone) {
    PayCoinsFrom(brokeableFakeArmBone->GetNode().Position());
  } else {
    Engine::Log::Error("CrackArmController on '" + GetSceneObject().Name() +
                       "' has no brokeableFakeArmBone; the coins start at the hammer");
    PayCoinsFrom(Hammer->GetNode().Position());
  }
  Engine::Haptics::Current().Play(Engine::HapticKind::SoftImpact);
  ShakeHand();
  Play2D(LevelCompletedClip);
}

void CrackArmController::Broken() {
  if (FacePainGesture) FacePainGesture->DoGesture();
  // One side or the other plays the haptic; playing it here as well as in the burst would double
  // it.
  if (brokeableFakeArmBone)
    brokeableFakeArmBone->DoExplosion();  // the burst plays its own heavy haptic
  else
    Engine::Haptics::Current().Play(Engine::HapticKind::HeavyImpact);
  ShakeHand();
  const Engine::Ref<CrackArmController> self = this;
  // The close view and the broken look stay for this delay, then the camera cut back and the
  // body's repair start together.
  DelayManager::WaitAndInvoke(
      [self] {
        if (!self) return;  // the scene may have gone meanwhile
        CutTo(self->NormalCameraLocation, BREAK_CUT_DURATION);
        self->RestoreBody(self->ArmSkinnedMesh);
      },
      BROKEN_CUT_BACK_DELAY);
}

void CrackArmController::ShakeHand() {
  Engine::Tweens::DOShakePosition(IKLeftHandTarget->GetNode(), HAND_SHAKE_DURATION, HAND_SHAKE_STRENGTH,
                                  LANDING_SHAKE_VIBRATO, SHAKE_RANDOMNESS, false, true);
}

void CrackArmController::RegisterType() {
  auto type = Engine::TypeRegistry::Instance().Component<CrackArmController>("CrackArmController");
  // The base adds its own fields to the same type entry, so they load along with the ones below.
  RegisterBaseFields(type);
  type.Field("RodAndHammer", &CrackArmController::RodAndHammer)
      .Field("Hammer", &CrackArmController::Hammer)
      .Field("CanvasInput", &CrackArmController::CanvasInput)
      .Field("CrackMonitorUI", &CrackArmController::CrackMonitorUI)
      .Field("NormalCameraLocation", &CrackArmController::NormalCameraLocation)
      .Field("NearArmCameraLocation", &CrackArmController::NearArmCameraLocation)
      .Field("ArmSkinnedMesh", &CrackArmController::ArmSkinnedMesh)
      .Field("ArmBodyTexture", &CrackArmController::ArmBodyTexture)
      .Field("brokeableFakeArmBone", &CrackArmController::brokeableFakeArmBone)
      .Field("IKLeftHandTarget", &CrackArmController::IKLeftHandTarget)
      .Field("FaceRelaxGesture", &CrackArmController::FaceRelaxGesture)
      .Field("FacePainGesture", &CrackArmController::FacePainGesture)
      .Field("TapOnGreenTutorial", &CrackArmController::TapOnGreenTutorial)
      .Field("LevelCompletedClip", &CrackArmController::LevelCompletedClip)
      .Field("HammerClip", &CrackArmController::HammerClip)
      .Field("HammerRotateSpeed", &CrackArmController::HammerRotateSpeed)
      .Field("HammerMaxLocalEulerAngles", &CrackArmController::HammerMaxLocalEulerAngles);
}
