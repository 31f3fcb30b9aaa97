/*
 * Gathers a frame's triangles into one vertex array and one index array, cut into commands that
 * each own a contiguous run of indices. Quads go through AddTriangles too, which has CommandFor
 * choose the command before it appends anything.
 */
#include "platform/draw/DrawList.h"

namespace Engine {

DrawCommand& DrawList::CommandFor(const DrawTexture& texture, DrawShading shading,
                                  const DistanceFieldStyle& style, const Rect& clip) {
  // Only the last command can grow: its run ends where the index array ends, and joining an
  // earlier one would change the paint order.
  if (_commandCount > 0) {
    DrawCommand& last = _commands[_commandCount - 1];
    // Sprite commands merge whatever their styles; the first one's style stays.
    if (last.Texture == texture && last.Shading == shading && last.Clip == clip &&
        (shading != DrawShading::DistanceField || last.Style == style))
      return last;
  }
  if (_commandCount == _commands.size()) _commands.emplace_back();
  DrawCommand& command = _commands[_commandCount++];
  command.Texture = texture;
  command.Shading = shading;
  command.Style = style;
  command.Clip = clip;
  command.FirstIndex = static_cast<uint32_t>(_indices.size());
  command.IndexCount = 0;
  return command;
}

void DrawList::AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color tint,
                       const DrawTexture& texture, DrawShading shading, const DistanceFieldStyle& style,
                       const Rect& clip) {
  static constexpr uint32_t QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};
  DrawVertex vertices[4];
  for (int i = 0; i < 4; ++i)
    vertices[i] = {corners[i], uvs[i], tint};
  AddTriangles(vertices, 4, QUAD_INDICES, 6, texture, shading, style, clip);
}

void DrawList::AddTriangles(const DrawVertex* vertices, uint32_t vertexCount, const uint32_t* indices,
                            uint32_t indexCount, const DrawTexture& texture, DrawShading shading,
                            const DistanceFieldStyle& style, const Rect& clip) {
  DrawCommand& command = CommandFor(texture, shading, style, clip);
  // Indices become absolute here: after 8 vertices, a quad's 0, 1, 2, 0, 2, 3 turn into 8, 9, 10,
  // 8, 10, 11.
  const auto base = static_cast<uint32_t>(_vertices.size());
  _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
  for (uint32_t i = 0; i < indexCount; ++i)
    _indices.push_back(base + indices[i]);
  command.IndexCount += indexCount;
}

void DrawList::Clear() {
  _vertices.clear();
  _indices.clear();
  _commandCount = 0;
}

}  // namespace Engine
