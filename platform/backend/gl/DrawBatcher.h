#pragma once
// Turns a frame's draw list into the batches the backend draws. The draw list joins consecutive
// commands of one picture; once small pictures share atlas pages, consecutive commands of different
// pictures on one page can be joined too. The batcher copies the vertices with each command's
// texture coordinates moved into its picture's part of the texture, and joins consecutive commands
// that then sample the same texture with the same shading and clip rectangle.

#include <span>
#include <vector>

#include "platform/backend/gl/TextureSlot.h"
#include "platform/draw/DrawList.h"

namespace Engine {

struct DrawBatch {
  unsigned Texture = 0;  // GL texture name
  DrawShading Shading = DrawShading::Sprite;
  DistanceFieldStyle Style;  // read for DistanceField shading only
  Rect Clip;                 // zero size means no clipping
  uint32_t FirstIndex = 0;   // into the draw list's indices
  uint32_t IndexCount = 0;
};

class DrawBatcher {
 public:
  // Keeps its memory from frame to frame, so a steady frame allocates nothing.
  void Build(const DrawList& list, TextureSource& textures);

  const std::vector<DrawVertex>& Vertices() const { return _vertices; }  // indexed by the list's indices
  std::span<const DrawBatch> Batches() const { return _batches; }

 private:
  bool Joins(const DrawBatch& batch, unsigned texture, const DrawCommand& command) const;

  std::vector<DrawVertex> _vertices;
  std::vector<DrawBatch> _batches;
};

}  // namespace Engine
