#pragma once
// Declares the rig's components (IK chains, aim constraints, virtual cameras with their body and aim
// parts, the camera brain) and records in the type registry, so that data files can name them.
// Safe to call more than once.

namespace Engine {

void RegisterRigTypes();

}  // namespace Engine
