/*
 * Calls each rig component's own RegisterType in turn; a type held by one of them, such as
 * VirtualCamera's CameraLens, is registered from inside that call.
 */
#include "platform/rig/RigTypes.h"

#include "platform/rig/AimConstraint.h"
#include "platform/rig/CameraAim.h"
#include "platform/rig/CameraBodyFollow.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/IKChain.h"
#include "platform/rig/VirtualCamera.h"

namespace Engine {

void RegisterRigTypes() {
  IKChain::RegisterType();
  AimConstraint::RegisterType();
  VirtualCamera::RegisterType();
  CameraBodyFollow::RegisterType();
  CameraAim::RegisterType();
  CameraBrain::RegisterType();
}

}  // namespace Engine
