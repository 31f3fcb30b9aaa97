#pragma once
// Declares the physics components (rigid bodies, colliders, the scene's physics settings) in the type
// registry, so that data files can name them. Safe to call more than once.

namespace Engine {

void RegisterPhysicsTypes();

}  // namespace Engine
