#pragma once
// Draws the particle system on its object as interface graphics: one quad per particle, in the
// canvas's pixel space, turned by the particle's rotation and tinted by its colour times the
// graphic's colour. Without a sprite the quads are plain colour.

#include "platform/object/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace Engine {

class ParticleSystem;

class ParticleGraphic final : public Graphic {
 public:
  ParticleGraphic() { RaycastTarget = false; }  // confetti over a menu must not take its taps

  Ref<Engine::Sprite> Sprite;  // drawn whole over each quad

  void PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const override;

  static void RegisterType();

 private:
  mutable DrawTexture _texture;  // kept between frames so that its path is not copied anew
};

}  // namespace Engine
