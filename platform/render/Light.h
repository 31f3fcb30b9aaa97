#pragma once
// The scene's light: one directional key light that casts soft shadows, and the ambient fill. The
// renderer uses the first active, enabled one of each kind in the active scene, then the persistent
// one; without a key light the scene is lit by the ambient light alone, and without an ambient
// light by a neutral grey fill.

#include "platform/math/Color.h"
#include "platform/object/Component.h"

namespace Engine {

// Shines along its node's forward axis (+z), like the sun: position does not matter.
class DirectionalLight final : public Component {
 public:
  Color LightColor{1, 0.96f, 0.9f, 1};  // sRGB
  float Intensity = 1;
  bool Shadows = true;
  float ShadowStrength = 0.65f;  // 0: no shadow shows; 1: shadowed parts get only the ambient light

  static void RegisterType();
};

// Hemisphere light: surfaces facing up get the sky colour, those facing down the ground colour,
// blended in between. The rim light brightens the edges that turn away from the camera, so shapes
// stand out from the background on a small screen.
class AmbientLight final : public Component {
 public:
  Color SkyColor{0.78f, 0.86f, 0.95f, 1};  // sRGB
  Color GroundColor{0.55f, 0.5f, 0.47f, 1};
  float Intensity = 0.6f;
  Color RimColor{1, 1, 1, 1};
  float RimIntensity = 0.35f;

  static void RegisterType();
};

}  // namespace Engine
