/*
 * Enlists an enabled camera with the RigSystem and, once per frame, lets the body part move its
 * node and then the aim part turn it. State only reads that node back, so this frame's pose needs
 * UpdatePose first.
 */
#include "platform/rig/VirtualCamera.h"

#include "platform/loop/Time.h"
#include "platform/rig/CameraAim.h"
#include "platform/rig/CameraBodyFollow.h"
#include "platform/rig/RigSystem.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

void VirtualCamera::OnEnable() {
  _fresh = true;
  RigSystem::Current().Add(*this);
}

void VirtualCamera::OnDisable() {
  if (RigSystem* rig = RigSystem::Find()) rig->Remove(*this);
}

void VirtualCamera::UpdatePose(float deltaTime) {
  const uint64_t frame = Time::FrameCount();
  // The stamp starts at the largest value, so frame 0 still updates. A camera re-enabled after
  // updating in this frame keeps _fresh until the next frame's call.
  if (frame == _updatedFrame) return;
  _updatedFrame = frame;
  const bool snap = _fresh;
  _fresh = false;
  Node& node = GetNode();
  if (const auto* body = GetComponent<CameraBodyFollow>(); Follow && body && body->Enabled())
    node.SetPosition(body->Place(node.Position(), Follow->GetNode(), deltaTime, snap));
  // Aims from the position the body part has just set, so this step has to come second.
  if (const auto* aim = GetComponent<CameraAim>(); LookAt && aim && aim->Enabled())
    node.SetRotation(aim->Aim(node.Position(), node.Rotation(), LookAt->GetNode(), deltaTime, snap));
}

CameraState VirtualCamera::State() const {
  const Node& node = GetNode();
  return {node.Position(), node.Rotation(), Lens};
}

void VirtualCamera::RegisterType() {
  CameraLens::RegisterType();
  TypeRegistry::Instance()
      .Component<VirtualCamera>("VirtualCamera")
      .Field("Priority", &VirtualCamera::Priority)
      .Field("Follow", &VirtualCamera::Follow)
      .Field("LookAt", &VirtualCamera::LookAt)
      .Field("Lens", &VirtualCamera::Lens);
}

}  // namespace Engine
