#pragma once
// A picture for the interface: a region of a texture file, with optional 9-slice borders. Drawn by
// the renderer.

#include <array>
#include <string>

#include "platform/draw/DrawList.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/scene/Asset.h"

namespace Engine {

class Sprite : public Asset {
 public:
  std::string Texture;            // image file under the content folder
  Engine::Rect Rect;              // region in pixels from the image's bottom left; empty: the whole image
  std::array<float, 4> Border{};  // 9-slice borders in pixels: left, bottom, right, top

  // Pixels of the whole image, read from the file's header the first time (1 x 1 with a log line
  // naming the file when it cannot be read).
  Vector2 TextureSize() const;
  // For images whose size is known without their file (generated pictures, tests).
  void SetTextureSize(Vector2 size) { _textureSize = size; }
  Engine::Rect PixelRect() const;  // rect, or the whole image when rect is empty
  Vector2 Size() const { return PixelRect().Size(); }
  // A point of the image in pixels (origin bottom left) as texture coordinates (v = 0 at the top row).
  Vector2 Uv(Vector2 pixel) const;
  bool HasBorder() const { return Border[0] > 0 || Border[1] > 0 || Border[2] > 0 || Border[3] > 0; }
  // What draw commands sample; kept here so that drawing copies no path.
  const DrawTexture& GetDrawTexture() const;

  static void RegisterType();

 private:
  mutable Vector2 _textureSize;
  mutable DrawTexture _drawTexture;
};

}  // namespace Engine
