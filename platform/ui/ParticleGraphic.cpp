/*
 * Turns the particles of the system on the same object into textured quads for the draw list.
 * PopulateDrawList first brings the cached texture path and the element's layout up to date, then
 * computes each particle's centre, size and rotation in screen pixels.
 */
#include "platform/ui/ParticleGraphic.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

void ParticleGraphic::PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const {
  const auto* system = GetComponent<ParticleSystem>();
  if (!system || system->ParticleCount() == 0) return;
  const Engine::Sprite* sprite = Sprite.Get();
  if (!sprite) {
    // Drops the path of an earlier sprite, which the quads would otherwise go on using.
    _texture.Path.clear();
  } else if (_texture.Path != sprite->Texture) {
    _texture.Path = sprite->Texture;
  }
  // An interface element's node follows its layout when the layout is read; read it before the node.
  if (const auto* rect = GetComponent<ScreenRect>()) rect->CurrentLayout();
  const Node& node = GetNode();
  const bool local = system->SimulationSpace == ParticleSpace::Local;
  const Matrix4x4 toWorld = node.LocalToWorldMatrix();
  // The x scale serves both sides, so quads stay square under an uneven scale. It also applies to
  // particles simulated in world space, whose positions are not transformed.
  const float scale = node.LossyScale().x;
  const Engine::Color tint = DrawColor(context);
  // In the order of the corners below: bottom left, bottom right, top right, top left. The v
  // coordinate is 1 at the bottom.
  static constexpr Vector2 UVS[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const Particle& p : system->Particles()) {
    const Vector3 at = local ? toWorld.MultiplyPoint3x4(p.Position) : p.Position;
    const float half = system->SizeOf(p) * scale * 0.5f;
    const float angle = p.Rotation * Mathf::DEG_TO_RAD;
    // The quad's half diagonals turned by the particle's rotation.
    const Vector2 a{half * (std::cos(angle) - std::sin(angle)), half * (std::sin(angle) + std::cos(angle))};
    const Vector2 b{a.y, -a.x};  // a turned a quarter clockwise
    const Vector2 centre{at.x, at.y};
    // With half 5 and no rotation, a is (5, 5) and b is (5, -5), so the corners run (-5, -5), (5,
    // -5), (5, 5), (-5, 5) around the centre.
    const Vector2 corners[4] = {centre - a, centre + b, centre + a, centre - b};
    list.AddQuad(corners, UVS, system->ColorOf(p) * tint, _texture, DrawShading::Sprite, {}, context.Clip);
  }
}

void ParticleGraphic::RegisterType() {
  TypeRegistry::Instance()
      .Component<ParticleGraphic>("ParticleGraphic")
      .Field("color", &ParticleGraphic::Color)
      .Field("raycastTarget", &ParticleGraphic::RaycastTarget)
      .Field("Sprite", &ParticleGraphic::Sprite);
}

}  // namespace Engine
