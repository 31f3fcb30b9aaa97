#pragma once
// Draws the particle system on the same object in the 3D scene: each living particle a square
// facing the camera, in its colour and size of the moment, turned by its rotation, blended over
// the opaque scene (drawn after it, furthest first). An interface particle system draws through
// ParticleGraphic instead.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Texture.h"

namespace Engine {

class Mesh;

class ParticleRenderer : public Component {
 public:
  Ref<Engine::Texture> Texture;  // drawn over each square; none: plain squares of the colour

  // The square every particle is drawn with: one unit wide, in the x-y plane, centred.
  static const Mesh& Quad();

  static void RegisterType();
};

}  // namespace Engine
