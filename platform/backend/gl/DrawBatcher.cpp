/*
 * Walks the draw list's commands in order, resolves each texture to its slot, moves texture
 * coordinates where the picture is only part of a texture, and then extends the last batch or
 * starts a new one. Draw order is kept because only the last batch can grow.
 */
#include "platform/backend/gl/DrawBatcher.h"

#include <algorithm>

namespace Engine {

// A batch is one contiguous index range, so the command must start where the batch ends: first 0
// with count 6 accepts only a command starting at 6. Styles matter for distance fields alone.
bool DrawBatcher::Joins(const DrawBatch& batch, unsigned texture, const DrawCommand& command) const {
  return batch.Texture == texture && batch.Shading == command.Shading && batch.Clip == command.Clip &&
         batch.FirstIndex + batch.IndexCount == command.FirstIndex &&
         (command.Shading != DrawShading::DistanceField || batch.Style == command.Style);
}

void DrawBatcher::Build(const DrawList& list, TextureSource& textures) {
  _vertices.assign(list.Vertices().begin(), list.Vertices().end());
  _batches.clear();
  const std::vector<uint32_t>& indices = list.Indices();
  for (const DrawCommand& command : list.Commands()) {
    // An empty command would leave minmax_element without an element to dereference.
    if (command.IndexCount == 0) continue;
    const TextureSlot slot = textures.Get(command.Texture);
    if (!slot.IsWhole()) {
      // A command's triangles use vertices added while it was the list's last command, a run that
      // no other command shares, so each vertex is moved once.
      const auto first = indices.begin() + command.FirstIndex;
      const auto [lowest, highest] = std::minmax_element(first, first + command.IndexCount);
      for (uint32_t v = *lowest; v <= *highest; ++v)
        _vertices[v].Uv = slot.Remap(_vertices[v].Uv);
    }
    if (!_batches.empty() && Joins(_batches.back(), slot.Name, command)) {
      _batches.back().IndexCount += command.IndexCount;
      continue;
    }
    _batches.push_back(
        {slot.Name, command.Shading, command.Style, command.Clip, command.FirstIndex, command.IndexCount});
  }
}

}  // namespace Engine
