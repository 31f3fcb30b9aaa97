#include "platform/render/Texture.h"

#include "platform/scene/TypeRegistry.h"

namespace Engine {

void Texture::RegisterType() {
  TypeRegistry::Instance().Asset<Texture>("Texture").Field("path", &Texture::Path);
}

}  // namespace Engine
