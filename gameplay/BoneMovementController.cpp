#include "gameplay/BoneMovementController.h"

#include <algorithm>

#include "platform/scene/TypeRegistry.h"

void BoneMovementController::Start() {
  TakeFirstPosition();
}

// A move that arrives before the start step (input is delivered before the start steps of a scene's
// first frame) still centres the box on where the node began, not on the world's origin.
void BoneMovementController::TakeFirstPosition() {
  if (_hasFirstPosition) return;
  _firstPosition = GetNode().Position();
  _hasFirstPosition = true;
}

void BoneMovementController::UpdatePosition(Engine::Vector3 newPosition) {
  TakeFirstPosition();
  const auto clamp = [](float value, float start, Engine::Vector2 range) {
    return std::clamp(value, start - range.x, start + range.y);
  };
  Engine::Node& node = GetNode();
  node.SetPosition({clamp(newPosition.x, _firstPosition.x, ClampX),
                    clamp(newPosition.y, _firstPosition.y, ClampY),
                    clamp(newPosition.z, _firstPosition.z, ClampZ)});
  if (TargetRotationBone) node.SetRotation(TargetRotationBone->GetNode().Rotation());
}

void BoneMovementController::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<BoneMovementController>("BoneMovementController")
      .Field("TargetRotationBone", &BoneMovementController::TargetRotationBone)
      .Field("ClampX", &BoneMovementController::ClampX)
      .Field("ClampY", &BoneMovementController::ClampY)
      .Field("ClampZ", &BoneMovementController::ClampZ);
}
