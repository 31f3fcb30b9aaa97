/*
 * Moves and aims the level's virtual camera, by tweening its node or by writing the rig's targets
 * and offsets. Each change depends on HasRig, which logs a missing camera, and leaves the rig
 * alone without one. Cuts move the node itself and release the follow target first; offset changes
 * go to a rig part looked up on the camera at each call. The offset tweens and the delayed return
 * run on after the call has ended, so they hold Refs to that part.
 */
#include "gameplay/CameraController.h"

#include <string>

#include "core/DelayManager.h"
#include "platform/loop/World.h"
#include "platform/rig/CameraAim.h"
#include "platform/rig/CameraBodyFollow.h"
#include "platform/rig/VirtualCamera.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/tween/Tweens.h"

namespace {

// The part of the rig an offset lives on; a missing one is named in the log.
template <class Part>
Part* RigPart(const Engine::VirtualCamera& camera, const char* part) {
  Part* found = camera.GetComponent<Part>();
  if (!found)
    Engine::Log::Error("CameraController: the virtual camera '" + camera.GetSceneObject().Name() +
                       "' has no " + part);
  return found;
}

// The getter tells the tween the current offset, and the setter writes each step back to the rig
// part.
Engine::Tween TweenFollowOffset(Engine::CameraBodyFollow& body, Engine::Vector3 offset, float seconds) {
  const Engine::Ref<Engine::CameraBodyFollow> ref = body;
  return Engine::Tweens::To([ref] { return ref->FollowOffset; },
                            [ref](Engine::Vector3 value) { ref->FollowOffset = value; }, offset, seconds)
      .SetEase(Engine::Ease::Linear)
      .SetTarget(&body);
}

}  // namespace

bool CameraController::HasRig() const {
  if (!VirtualCamera)
    Engine::Log::Error("CameraController on '" + GetSceneObject().Name() + "' has no VirtualCamera");
  return static_cast<bool>(VirtualCamera);
}

void CameraController::ChangeCameraTransform(Engine::SceneObject& location, float seconds) {
  // Written before the rig is checked, so a requested cut is in the trace even when there is no
  // camera to move.
  Engine::World::Current().GetTrace().Write("camera", {{"location", location.Name()}});
  if (!HasRig()) return;
  VirtualCamera->Follow.Reset();
  VirtualCamera->LookAt.Reset();
  Engine::Node& camera = VirtualCamera->GetNode();
  const Engine::Node& pose = location.GetNode();
  Engine::Tweens::DOMove(camera, pose.Position(), seconds).SetEase(Engine::Ease::Linear);
  Engine::Tweens::DORotate(camera, pose.EulerAngles(), seconds).SetEase(Engine::Ease::Linear);
}

void CameraController::ChangeCameraPosition(Engine::Vector3 position, float seconds, float delay) {
  if (!HasRig()) return;
  VirtualCamera->Follow.Reset();
  Engine::Tweens::DOMove(VirtualCamera->GetNode(), position, seconds)
      .SetEase(Engine::Ease::Linear)
      .SetDelay(delay);
}

void CameraController::ChangeCameraFollow(Engine::SceneObject* follow) {
  if (HasRig()) VirtualCamera->Follow = follow;
}

void CameraController::ChangeCameraLookAt(Engine::SceneObject* lookAt) {
  if (HasRig()) VirtualCamera->LookAt = lookAt;
}

void CameraController::ChangeFollowOffset(Engine::Vector3 newOffset, float transitionDuration,
                                          float oldOffsetDelay) {
  auto* body = HasRig() ? RigPart<Engine::CameraBodyFollow>(*VirtualCamera, "CameraBodyFollow") : nullptr;
  if (!body) return;
  // Read before the tween starts to change it, as the value to return to.
  const Engine::Vector3 oldOffset = body->FollowOffset;
  TweenFollowOffset(*body, newOffset, transitionDuration);
  if (oldOffsetDelay == 0) return;
  const Engine::Ref<Engine::CameraBodyFollow> ref = body;
  // The wait counts from now, not from the end of the first tween: with a transition of 1 s and a
  // delay of 3 s, the new offset is reached at 1 s, held until 3 s and left behind by 4 s.
  KelTemplateNamespace::DelayManager::WaitAndInvoke(
      [ref, oldOffset, transitionDuration] {
        if (ref) TweenFollowOffset(*ref, oldOffset, transitionDuration);  // the rig may be gone by then
      },
      oldOffsetDelay);
}

void CameraController::ChangeTrackedObjectOffset(Engine::Vector3 offset) {
  if (!HasRig()) return;
  if (auto* aim = RigPart<Engine::CameraAim>(*VirtualCamera, "CameraAim")) aim->TrackedObjectOffset = offset;
}

void CameraController::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<CameraController>("CameraController")
      .Field("VirtualCamera", &CameraController::VirtualCamera);
}
