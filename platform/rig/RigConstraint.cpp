/*
 * Joins the constraint to the world's rig system, creating it if needed; leaving never creates
 * one.
 */
#include "platform/rig/RigConstraint.h"

#include "platform/rig/RigSystem.h"

namespace Engine {

void RigConstraint::OnEnable() {
  RigSystem::Current().Add(*this);
}

void RigConstraint::OnDisable() {
  if (RigSystem* rig = RigSystem::Find()) rig->Remove(*this);
}

}  // namespace Engine
