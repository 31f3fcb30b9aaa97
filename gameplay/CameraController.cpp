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
Part* RigPart(const Engine::Ref<Engine::VirtualCamera>& camera, const char* part) {
  Part* found = camera ? camera->GetComponent<Part>() : nullptr;
  if (!found) Engine::Log::Error(std::string("CameraController: the virtual camera has no ") + part);
  return found;
}

Engine::Tween TweenFollowOffset(Engine::CameraBodyFollow& body, Engine::Vector3 offset, float seconds) {
  const Engine::Ref<Engine::CameraBodyFollow> ref = body;
  return Engine::Tweens::To([ref] { return ref->FollowOffset; },
                            [ref](Engine::Vector3 value) { ref->FollowOffset = value; }, offset, seconds)
      .SetEase(Engine::Ease::Linear)
      .SetTarget(&body);
}

}  // namespace

void CameraController::ChangeCameraTransform(Engine::SceneObject& location, float seconds) {
  Engine::World::Current().GetTrace().Write("camera", {{"location", location.Name()}});
  VirtualCamera->Follow.Reset();
  VirtualCamera->LookAt.Reset();
  Engine::Node& camera = VirtualCamera->GetNode();
  const Engine::Node& pose = location.GetNode();
  Engine::Tweens::DOMove(camera, pose.Position(), seconds).SetEase(Engine::Ease::Linear);
  Engine::Tweens::DORotate(camera, pose.EulerAngles(), seconds).SetEase(Engine::Ease::Linear);
}

void CameraController::ChangeCameraPosition(Engine::Vector3 position, float seconds, float delay) {
  VirtualCamera->Follow.Reset();
  Engine::Tweens::DOMove(VirtualCamera->GetNode(), position, seconds)
      .SetEase(Engine::Ease::Linear)
      .SetDelay(delay);
}

void CameraController::ChangeCameraFollow(Engine::SceneObject* follow) {
  VirtualCamera->Follow = follow;
}

void CameraController::ChangeCameraLookAt(Engine::SceneObject* lookAt) {
  VirtualCamera->LookAt = lookAt;
}

void CameraController::ChangeFollowOffset(Engine::Vector3 newOffset, float transitionDuration,
                                          float oldOffsetDelay) {
  auto* body = RigPart<Engine::CameraBodyFollow>(VirtualCamera, "CameraBodyFollow");
  if (!body) return;
  const Engine::Vector3 oldOffset = body->FollowOffset;
  TweenFollowOffset(*body, newOffset, transitionDuration);
  if (oldOffsetDelay == 0) return;
  const Engine::Ref<Engine::CameraBodyFollow> ref = body;
  KelTemplateNamespace::DelayManager::WaitAndInvoke(
      [ref, oldOffset, transitionDuration] {
        if (ref) TweenFollowOffset(*ref, oldOffset, transitionDuration);  // the rig may be gone by then
      },
      oldOffsetDelay);
}

void CameraController::ChangeTrackedObjectOffset(Engine::Vector3 offset) {
  if (auto* aim = RigPart<Engine::CameraAim>(VirtualCamera, "CameraAim")) aim->TrackedObjectOffset = offset;
}

void CameraController::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<CameraController>("CameraController")
      .Field("VirtualCamera", &CameraController::VirtualCamera);
}
