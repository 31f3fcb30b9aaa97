#pragma once
// What a draw command's picture resolves to in the backend: a GL texture and the part of it the
// picture covers, as a scale and offset of the picture's own texture coordinates. A picture in an
// atlas page covers part of its page; a texture of its own covers all of it.

#include "platform/draw/DrawList.h"
#include "platform/math/Vector2.h"

namespace Engine {

struct TextureSlot {
  unsigned Name = 0;  // GL texture name
  Vector2 UvOffset{0, 0};
  Vector2 UvScale{1, 1};

  Vector2 Remap(Vector2 uv) const { return UvOffset + Vector2::Scale(UvScale, uv); }
  bool IsWhole() const { return UvOffset == Vector2{0, 0} && UvScale == Vector2{1, 1}; }
};

class TextureSource {
 public:
  virtual ~TextureSource() = default;
  virtual TextureSlot Get(const DrawTexture& texture) = 0;
};

}  // namespace Engine
