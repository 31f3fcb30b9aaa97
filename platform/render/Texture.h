#pragma once
// An image for materials: either a PNG file under the content folder, read by the renderer when it
// first draws it, or pixels in memory (images inside a model file).

#include <string>

#include "platform/draw/DrawList.h"
#include "platform/scene/Asset.h"

namespace Engine {

class Texture : public Asset {
 public:
  std::string Path;   // image file under the content folder; read by the renderer, not at load time
  PixelImage Pixels;  // used instead of Path when it holds pixels

  // What the renderer samples; kept here so that drawing copies no path.
  const DrawTexture& GetDrawTexture() const;

  static void RegisterType();

 private:
  mutable DrawTexture _drawTexture;
};

}  // namespace Engine
