/*
 * Chooses what a material's texture is sampled from, with in-memory pixels winning over the file
 * path.
 */
#include "platform/render/Texture.h"

#include "platform/scene/TypeRegistry.h"

namespace Engine {

const DrawTexture& Texture::GetDrawTexture() const {
  if (!Pixels.Pixels.empty()) {
    _drawTexture.Path.clear();
    // Points at this object's own member, so it holds only while the texture lives.
    _drawTexture.Memory = &Pixels;
  } else if (_drawTexture.Path != Path || _drawTexture.Memory) {
    _drawTexture.Path = Path;
    _drawTexture.Memory = nullptr;
  }
  return _drawTexture;
}

void Texture::RegisterType() {
  TypeRegistry::Instance().Asset<Texture>("Texture").Field("path", &Texture::Path);
}

}  // namespace Engine
