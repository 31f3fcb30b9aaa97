/*
 * Plays the neck's part of a level: drags turn the target, the turn becomes the stick value, and a
 * score ends the level through Crack or Break. Start records the rest pose that the stick value,
 * the drift and the turn limit depend on, so it must run before them. Scores come from the gauge
 * or from UpdateLocation itself, and both pass the one check in CrackSuccesedScore. Break leads to
 * Burst and then to the last cut through delayed calls, each of which tests that the controller
 * still exists.
 */
#include "gameplay/CrackHeadController.h"

#include <cmath>
#include <string>

#include "core/DelayManager.h"
#include "core/KelTemplate.h"
#include "gameplay/BrokeableFakeBone.h"
#include "gameplay/CameraController.h"
#include "gameplay/FaceGesture.h"
#include "gameplay/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "platform/tween/Tweens.h"
#include "services/AudioModule.h"

using KelTemplateNamespace::DelayManager;
using KelTemplateNamespace::KelTemplate;

namespace {

// Euler readbacks lie in [0, 360); the neck compares turns in (-180, 180].
float Signed(float degrees) {
  // 350 becomes -10, while 180 stays 180.
  return degrees > 180 ? degrees - 360 : degrees;
}

bool LevelPlaying() {
  // A missing level manager counts as not playing, so code behind this check can use
  // GameManager::Instance() without a test of its own.
  const GameManager* level = GameManager::Instance();
  return level && level->GameStarted;
}

Engine::AudioSource* Play2D(const Engine::Ref<Engine::AudioClipAsset>& clip) {
  KelTemplateNamespace::AudioModule* audio = KelTemplate::Audio();
  return audio ? audio->Play2DClip(clip.Get(), false, 1) : nullptr;
}

void CutTo(const Engine::Ref<Engine::SceneObject>& location, float seconds) {
  CameraController* camera = CameraController::Instance();
  if (!camera)
    Engine::Log::Error("CrackHeadController: the scene has no CameraController for the camera cut");
  else if (location)  // a location destroyed since the start leaves the camera where it is
    camera->ChangeCameraTransform(*location, seconds);
}

}  // namespace

void CrackHeadController::Start() {
  if (!CheckReferences()) {
    SetEnabled(false);  // a neck without its parts would fail at the first frame or score
    return;
  }
  ChangeControllerEnabling(true);
  const Engine::Node& target = IKTarget->GetNode();
  // The rest pose is kept in two forms: the angles for the stick value and the turn limit, the
  // quaternion for the drift.
  _boneFirstRotation = target.EulerAngles();
  _boneFirstRotationQuaternion = target.Rotation();
}

bool CrackHeadController::CheckReferences() const {
  // Gathers the gaps into one message, for example "IKTarget, NeckSkinnedMesh". The faces and
  // clips are not asked for, nor are the base's input and gauge, which the base tests before use.
  std::string missing;
  const auto need = [&missing](bool set, const char* field) {
    if (!set) missing += std::string(missing.empty() ? "" : ", ") + field;
  };
  need(static_cast<bool>(IKTarget), "IKTarget");
  need(static_cast<bool>(brokeableFakeNeckBone), "brokeableFakeNeckBone");
  need(static_cast<bool>(NeckBodyTexture), "NeckBodyTexture");
  need(static_cast<bool>(NeckSkinnedMesh), "NeckSkinnedMesh");
  need(static_cast<bool>(NeckCameraLocation), "NeckCameraLocation");
  need(static_cast<bool>(NeckBrokenCameraLocation), "NeckBrokenCameraLocation");
  need(static_cast<bool>(VirtualCameraNode), "VirtualCameraNode");
  if (missing.empty()) return true;
  Engine::Log::Error("CrackHeadController on '" + GetSceneObject().Name() + "' is missing " + missing +
                     "; the neck stays still");
  return false;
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
  // At a modifier of 1, a frame of 0.02 s covers 2% of the way that remains, so the drift slows as
  // it nears rest. The clamp keeps a long frame from overshooting.
  const float share = Engine::Mathf::Clamp01(BoneReturnFirstRotationLerpModifier * Engine::Time::DeltaTime());
  target.SetLocalRotation(
      Engine::Quaternion::Lerp(target.LocalRotation(), _boneFirstRotationQuaternion, share));
}

void CrackHeadController::UpdateLocation(const Engine::PointerEventData& event) {
  Engine::Node& target = IKTarget->GetNode();
  // Tested before the turn, so the event that crosses the limit still turns the target, and a
  // later one finds it crossed. With a rest yaw of 0 and a limit of 90, a local yaw of 265 reads
  // as -95 and is past it.
  if (std::fabs(Signed(target.LocalEulerAngles().y)) >
      std::fabs(_boneFirstRotation.y) + TargetMaxRotateLimit) {
    CrackSuccesedScore(-1);  // turned past the limit: the neck breaks at once
    return;
  }
  // 30 pixels at a speed of 10 in a frame of 0.02 s make a step of 6 degrees, enough for a creak
  // at the default amount of 3.
  const float step = event.Delta.x * TargetRotateSpeed * Engine::Time::DeltaTime();
  target.Rotate({0, -step, 0}, Engine::Space::Self);  // a drag to the right moves the stick right
  // One creak at a time: a new one waits until the last has ended.
  const bool creaking = _normalInputClipAudioSource && _normalInputClipAudioSource->IsPlaying();
  if (!creaking && std::fabs(step) >= NormalInputClipPlayRotateAmount)
    _normalInputClipAudioSource = Play2D(NormalInputClip);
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
  // The level manager exists here: the only caller has just checked LevelPlaying.
  GameManager::Instance()->FailLevel(RESULT_MENU_DELAY_FAILED);
  CutTo(NeckCameraLocation, BREAK_CUT_DURATION);
  Engine::Material* body = NeckSkinnedMesh->GetMaterial();
  if (body) {
    // Saved before the swap, because the last cut puts it back.
    _normalBodyTexture = body->GetTexture(Engine::Material::MAIN_TEXTURE);
    body->SetTexture(Engine::Material::MAIN_TEXTURE, NeckBodyTexture.Get());
  }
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
  // The axis is the target's forward as it is now, not as it will be when the delayed roll starts;
  // the delay keeps the roll from running along with the punch.
  Engine::Tweens::DORotateBy(target, target.Forward() * BREAK_ROLL, BREAK_ROLL_DURATION, Engine::Space::World)
      .SetDelay(BREAK_PUNCH_DURATION);
  const Engine::Ref<CrackHeadController> self = this;
  DelayManager::WaitAndInvoke(
      [self] {
        if (!self) return;
        CutTo(self->NeckBrokenCameraLocation, BROKEN_CUT_DURATION);
        // The mesh is tested again, since it may be gone by now even if the controller is not.
        Engine::Material* body = self->NeckSkinnedMesh ? self->NeckSkinnedMesh->GetMaterial() : nullptr;
        if (body) body->SetTexture(Engine::Material::MAIN_TEXTURE, self->_normalBodyTexture.Get());
      },
      BROKEN_CUT_DELAY);
}

// Unlike Break, this leaves the controller enabling on, so the head goes on drifting back to rest.
// It too relies on the caller's LevelPlaying check for the level manager.
void CrackHeadController::Crack() {
  GameManager& level = *GameManager::Instance();
  level.CompleteLevel(RESULT_MENU_DELAY_COMPLETED);
  Engine::Tweens::DOShakeRotation(IKTarget->GetNode(), CRACK_SHAKE_DURATION, CRACK_SHAKE_STRENGTH,
                                  CRACK_SHAKE_VIBRATO, CRACK_SHAKE_RANDOMNESS, true);
  if (FaceRelaxGesture) FaceRelaxGesture->DoGesture();
  const Engine::Vector3 bone = brokeableFakeNeckBone->GetNode().Position();
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!camera)
    Engine::Log::Error("CrackHeadController: no main camera; the coins start at the screen's corner");
  level.IncrementCoin(camera ? camera->WorldToScreenPoint(bone) : Engine::Vector3{});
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
