#pragma once
// Declares the engine's own component and asset types (sprites, sounds, ...) in the type registry,
// so that data files can name them. Safe to call more than once.

namespace Engine {

void RegisterEngineTypes();

}  // namespace Engine
