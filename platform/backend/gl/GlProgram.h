#pragma once
// Shader programs from GLSL sources. A source that does not compile or link logs one line naming
// the program and the compiler's message.

namespace Engine {

// The linked program, made current, with its "uTexture" sampler on unit 0; 0 on failure.
unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name);

}  // namespace Engine
