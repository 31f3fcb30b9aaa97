/*
 * Drives the loop the joint controllers share: while the component is enabled, pointer events move
 * the joint, and each frame pulls it back towards rest and then hands its deflection to the gauge.
 * The gauge answers with a score event, which the derived class turns into a result with the
 * helpers here. The body's texture is kept between two calls, so ShowBrokenBody has to run before
 * RestoreBody.
 */
#include "gameplay/CrackController.h"

#include <algorithm>
#include <cmath>

#include "core/KelTemplate.h"
#include "gameplay/CameraController.h"
#include "gameplay/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/services/Display.h"
#include "platform/services/Log.h"
#include "services/AudioModule.h"

float CrackController::DragStep(float pixels) {
  const int height = Engine::Display::Current().Height();
  // On a screen 960 pixels tall the scale is 2, so a drag of 96 pixels gives 96 * 2 / 60 = 3.2.
  // With a height of 0 the pixels count unscaled.
  const float scale = height > 0 ? REFERENCE_SCREEN_HEIGHT / static_cast<float>(height) : 1;
  return pixels * scale * REFERENCE_FRAME_TIME;
}

float CrackController::ReturnShare(float modifier, float deltaTime) {
  // A drag of s per frame held at d: d = (d + s) * (1 - share). With s proportional to the frame's
  // length, d stays that of 60 frames a second when share / (1 - share) grows with it.
  const float perFrame = modifier * deltaTime;
  // Turns away a frame of no length, a zero modifier and NaN alike, and keeps the division below
  // from becoming 0 / 0 when keptAtReference is 0.
  if (!(perFrame > 0)) return 0;
  const float keptAtReference = std::max(0.0f, 1 - modifier * REFERENCE_FRAME_TIME);
  // For a modifier of 6, a frame of 1/60 s gives 0.1 / (0.9 + 0.1) = 0.1, and one of 1/20 s gives
  // 0.3 / (0.9 + 0.3) = 0.25 instead of 0.3. From a modifier of 60 up the share is 1.
  return std::min(1.0f, perFrame / (keptAtReference + perFrame));
}

void CrackController::OnEnable() {
  if (eventSystemInput) eventSystemInput->PointerEventDataEvent.Add(this, &CrackController::OnPointer);
  if (crackMonitor) crackMonitor->CrackSuccesedScoreEvent.Add(this, &CrackController::CrackSuccesedScore);
}

void CrackController::OnDisable() {
  if (eventSystemInput) eventSystemInput->PointerEventDataEvent.Remove(this, &CrackController::OnPointer);
  if (crackMonitor) crackMonitor->CrackSuccesedScoreEvent.Remove(this, &CrackController::CrackSuccesedScore);
}

void CrackController::Start() {
  _started = true;
}

void CrackController::OnPointer(const Engine::PointerEventData& event) {
  if (_started) UpdateLocation(event);
}

void CrackController::Update() {
  ReturnToFirstLocation();
  if (crackMonitor) crackMonitor->UpdateStickPosition(GetStickPositionRaw());
}

bool CrackController::LevelPlaying() {
  const GameManager* level = GameManager::Instance();
  return level && level->GameStarted;
}

Engine::AudioSource* CrackController::Play2D(const Engine::Ref<Engine::AudioClipAsset>& clip) {
  KelTemplateNamespace::AudioModule* audio = KelTemplateNamespace::KelTemplate::Audio();
  return audio ? audio->Play2DClip(clip.Get(), false, 1) : nullptr;
}

void CrackController::CutTo(const Engine::Ref<Engine::SceneObject>& location, float seconds) {
  CameraController* camera = CameraController::Instance();
  if (!camera)
    Engine::Log::Error("CrackController: the scene has no CameraController for the camera cut");
  else if (location)  // a location destroyed since the start leaves the camera where it is
    camera->ChangeCameraTransform(*location, seconds);
}

void CrackController::PayCoinsFrom(const Engine::Vector3& world) {
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!camera) Engine::Log::Error("CrackController: no main camera; the coins start at the screen's corner");
  GameManager::Instance()->IncrementCoin(camera ? camera->WorldToScreenPoint(world) : Engine::Vector3{});
}

// Call it once per break: a second call before RestoreBody would remember the broken texture as
// the body's own.
void CrackController::ShowBrokenBody(const Engine::Ref<Engine::SkinnedMeshRenderer>& body,
                                     const Engine::Ref<Engine::Texture>& broken) {
  Engine::Material* material = body ? body->GetMaterial() : nullptr;  // the body's own copy
  if (!material) return;
  _normalBodyTexture = material->GetTexture(Engine::Material::MAIN_TEXTURE);
  Engine::Texture* own = material->GetTexture(BROKEN_BODY_TEXTURE);  // a skin from the shop brings one
  material->SetTexture(Engine::Material::MAIN_TEXTURE, own ? own : broken.Get());
}

void CrackController::RestoreBody(const Engine::Ref<Engine::SkinnedMeshRenderer>& body) {
  Engine::Material* material = body ? body->GetMaterial() : nullptr;
  if (material) material->SetTexture(Engine::Material::MAIN_TEXTURE, _normalBodyTexture.Get());
}

void CrackController::Creak(const Engine::Ref<Engine::AudioClipAsset>& clip, float step, float least) {
  const bool creaking = _normalInputClipAudioSource && _normalInputClipAudioSource->IsPlaying();
  // The size of the step counts, not its direction. Without an audio module Play2D returns null,
  // which the next step reads as no creak playing.
  if (!creaking && std::fabs(step) >= least) _normalInputClipAudioSource = Play2D(clip);
}
