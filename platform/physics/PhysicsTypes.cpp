/*
 * Registers the physics component types with the type registry in a single call.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RigidBody.h"

namespace Engine {

void RegisterPhysicsTypes() {
  RigidBody::RegisterType();
  Collider::RegisterType();
  PhysicsSettings::RegisterType();
}

}  // namespace Engine
