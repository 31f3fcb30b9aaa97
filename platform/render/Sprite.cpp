#include "platform/render/Sprite.h"

#include "platform/scene/TypeRegistry.h"

namespace Engine {

void Sprite::RegisterType() {
  TypeRegistry::Instance()
      .Asset<Sprite>("Sprite")
      .Field("texture", &Sprite::texture)
      .Field("rect", &Sprite::rect);
}

}  // namespace Engine
