/*
 * Supplies the square that particles are drawn with and registers the component with its texture
 * field.
 */
#include "platform/render/ParticleRenderer.h"

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

const Mesh& ParticleRenderer::Quad() {
  // Built on the first call and shared afterwards. The corners run clockwise seen from -z,
  // matching the normals, so the front faces that way.
  static const std::unique_ptr<Mesh> QUAD = [] {
    auto mesh = std::make_unique<Mesh>();
    mesh->Vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh->Normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    mesh->Uv = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    mesh->Indices = {0, 1, 2, 0, 2, 3};
    mesh->MarkChanged();
    return mesh;
  }();
  return *QUAD;
}

void ParticleRenderer::RegisterType() {
  TypeRegistry::Instance()
      .Component<ParticleRenderer>("ParticleRenderer")
      .Field("texture", &ParticleRenderer::Texture);
}

}  // namespace Engine
