#pragma once
// An image for materials: the asset names an image file that the renderer reads when it draws.

#include <string>

#include "platform/scene/Asset.h"

namespace Engine {

class Texture : public Asset {
 public:
  std::string Path;  // image file under the content folder; read by the renderer, not at load time

  static void RegisterType();
};

}  // namespace Engine
