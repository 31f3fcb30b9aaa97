#pragma once
// A picture for the interface: a region of a texture file. Drawn by the renderer.

#include <string>

#include "platform/math/Rect.h"
#include "platform/scene/Asset.h"

namespace Engine {

class Sprite : public Asset {
 public:
  std::string texture;  // image file under the content folder
  Rect rect;            // region in pixels; empty means the whole image

  static void RegisterType();
};

}  // namespace Engine
