/*
 * Drives the main camera's node from whichever virtual camera is live. Each update refreshes the
 * virtual cameras, picks the live one, starts or advances a blend, then copies the resulting state
 * to the node and, if present, its Camera. The last output is kept between updates, since a switch
 * blends from it.
 */
#include "platform/rig/CameraBrain.h"

#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/rig/RigSystem.h"
#include "platform/rig/VirtualCamera.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

namespace {
// Seconds: frame lengths summed in floats fall a hair short of a whole blend.
constexpr float BLEND_END_SLACK = 1e-5f;
}  // namespace

void CameraBrain::OnEnable() {
  RigSystem::Current().Add(*this);
}

void CameraBrain::OnDisable() {
  if (RigSystem* rig = RigSystem::Find()) rig->Remove(*this);
}

VirtualCamera* CameraBrain::ChooseLive() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* camera : RigSystem::Current().Cameras()) {
    if (!best || camera->Priority >= best->Priority) best = camera;  // later ones win ties
  }
  return best;
}

void CameraBrain::UpdateBrain(float deltaTime) {
  const auto& cameras = RigSystem::Current().Cameras();
  // All are updated before the choice, so a camera that becomes live this frame has already had
  // its update.
  for (size_t i = 0; i < cameras.size(); ++i)
    cameras[i]->UpdatePose(deltaTime);
  VirtualCamera* live = ChooseLive();
  if (!live) {
    _live.Reset();
    return;
  }
  if (!(_live == live)) {
    // The first camera cuts even with a BlendTime, as there is no output to blend from; a switch
    // in mid-blend starts from the blended pose last given.
    _blending = BlendTime > 0 && _hasOutput;
    _blendFrom = _output;
    _blendElapsed = 0;
    _live = live;
  }
  if (_blending) {
    _blendElapsed += deltaTime;
    _blending = _blendElapsed + BLEND_END_SLACK < BlendTime;
  }
  _output = live->State();
  if (_blending) {
    const float t = _blendElapsed / BlendTime;
    // A quarter of the way through, t = 0.25 gives 0.0625 * 2.5, about 0.16 of the change.
    _output = CameraState::Lerp(_blendFrom, _output, t * t * (3 - 2 * t));  // eases in and out
  }
  _hasOutput = true;

  Node& node = GetNode();
  node.SetPosition(_output.Position);
  node.SetRotation(_output.Rotation);
  if (auto* camera = GetComponent<Camera>()) {
    camera->FieldOfView = _output.Lens.FieldOfView;
    camera->NearClipPlane = _output.Lens.NearClipPlane;
    camera->FarClipPlane = _output.Lens.FarClipPlane;
  }
}

void CameraBrain::RegisterType() {
  TypeRegistry::Instance().Component<CameraBrain>("CameraBrain").Field("BlendTime", &CameraBrain::BlendTime);
}

}  // namespace Engine
