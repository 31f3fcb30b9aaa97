#include "gameplay/BoneMonitor.h"

#include "gameplay/ReferenceCheck.h"
#include "platform/render/Camera.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

void BoneMonitor::OnEnable() {
  if (onDragInput) onDragInput->PointerEventDataEvent.Add(this, &BoneMonitor::OnDrag);
}

void BoneMonitor::OnDisable() {
  if (onDragInput) onDragInput->PointerEventDataEvent.Remove(this, &BoneMonitor::OnDrag);
}

void BoneMonitor::Start() {
  if (!ReferenceCheck("BoneMonitor", *this)
           .Need(TargetBone, "TargetBone")
           .Need(onDragInput, "onDragInput")
           .Need(boneMovementController, "boneMovementController")
           .Passed("the bone cannot be moved"))
    SetEnabled(false);
}

void BoneMonitor::Update() {
  UpdateMonitorPosition();
}

void BoneMonitor::UpdateMonitorPosition() {
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!camera || !TargetBone) return;  // without a camera there is no "toward it"
  GetNode().SetPosition(TargetBone->GetNode().Position() - camera->Forward() * CameraForward);
}

void BoneMonitor::UpdateBonePosition(const Engine::PointerEventData& event) {
  UpdateBonePosition(Engine::Vector3{event.Position.x, event.Position.y, 0});
}

void BoneMonitor::UpdateBonePosition(Engine::Vector3 screenPosition) {
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!camera) {
    Engine::Log::Error("BoneMonitor on '" + GetSceneObject().Name() +
                       "': no main camera to drag the bone with");
    return;
  }
  if (!boneMovementController) return;  // named once by the start step
  // The marker's depth along the camera's view, so the point under the finger lies in the plane
  // through the marker that faces the camera (the straight distance would put points off the view's
  // axis deeper than the marker).
  const float depth =
      Engine::Vector3::Dot(GetNode().Position() - camera->GetNode().Position(), camera->Forward());
  boneMovementController->UpdatePosition(
      camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, depth}));
}

void BoneMonitor::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<BoneMonitor>("BoneMonitor")
      .Field("TargetBone", &BoneMonitor::TargetBone)
      .Field("onDragInput", &BoneMonitor::onDragInput)
      .Field("boneMovementController", &BoneMonitor::boneMovementController)
      .Field("CameraForward", &BoneMonitor::CameraForward);
}
