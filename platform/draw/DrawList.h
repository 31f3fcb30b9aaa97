#pragma once
// What the interface hands to the renderer: screen-space triangles in pixels (origin bottom left, y up)
// and the commands that draw them. Graphics fill a draw list without knowing the graphics API; one
// backend turns it into GL calls. Consecutive quads with the same texture, shading and clip rectangle
// share one command, so a whole screen takes a handful of draw calls.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace Engine {

// Pixels made in memory, such as a glyph atlas. The renderer uploads them again when Version changes.
struct PixelImage {
  int Width = 0;
  int Height = 0;
  int Channels = 4;             // 1 (coverage or distance, read as alpha) or 4 (RGBA, straight alpha)
  std::vector<uint8_t> Pixels;  // rows from the top, Width * Channels bytes each
  uint32_t Version = 0;         // bumped by the owner after every change of Pixels
};

// The picture a command samples: an image file under the content folder, pixels in memory, or
// neither (plain colour).
struct DrawTexture {
  std::string Path;                    // content-relative image file; empty when Memory is used
  const PixelImage* Memory = nullptr;  // owned by the graphic's asset; outlives the frame's draw list

  bool IsNone() const { return Path.empty() && Memory == nullptr; }
  bool operator==(const DrawTexture& other) const { return Path == other.Path && Memory == other.Memory; }
};

enum class DrawShading : uint8_t {
  Sprite = 0,         // texture colour times vertex colour
  DistanceField = 1,  // the texture's alpha is a signed distance (0.5 on the edge): crisp text at any scale
};

// Parameters of distance-field shading, in distance units of the atlas (0..0.5 from the edge).
struct DistanceFieldStyle {
  float Softness = 0.05f;  // half width of the anti-aliased edge
  float OutlineWidth = 0;  // 0 draws no outline
  Color OutlineColor = Color::Black();
  bool operator==(const DistanceFieldStyle&) const = default;
};

struct DrawVertex {
  Vector2 Position;  // screen pixels
  Vector2 Uv;        // 0..1, v = 0 at the top row of the image
  Color Tint;        // straight alpha; the backend premultiplies
};

struct DrawCommand {
  DrawTexture Texture;
  DrawShading Shading = DrawShading::Sprite;
  DistanceFieldStyle Style;  // read for DistanceField shading only
  Rect Clip;                 // screen pixels; zero size means no clipping
  uint32_t FirstIndex = 0;
  uint32_t IndexCount = 0;
};

class DrawList {
 public:
  // Quad corners in the order bottom left, bottom right, top right, top left.
  void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color tint, const DrawTexture& texture,
               DrawShading shading = DrawShading::Sprite, const DistanceFieldStyle& style = {},
               const Rect& clip = {});
  // A fan or any other triangles over vertices added here (radial fills); indices are relative to the
  // first of `vertices`.
  void AddTriangles(const DrawVertex* vertices, uint32_t vertexCount, const uint32_t* indices,
                    uint32_t indexCount, const DrawTexture& texture,
                    DrawShading shading = DrawShading::Sprite, const DistanceFieldStyle& style = {},
                    const Rect& clip = {});

  // Empties the list and keeps its memory, so a steady frame allocates nothing: commands stay
  // constructed (their texture paths keep their buffers) and are overwritten by the next frame.
  void Clear();

  const std::vector<DrawVertex>& Vertices() const { return _vertices; }
  const std::vector<uint32_t>& Indices() const { return _indices; }
  std::span<const DrawCommand> Commands() const { return {_commands.data(), _commandCount}; }

 private:
  DrawCommand& CommandFor(const DrawTexture& texture, DrawShading shading, const DistanceFieldStyle& style,
                          const Rect& clip);

  std::vector<DrawVertex> _vertices;
  std::vector<uint32_t> _indices;
  std::vector<DrawCommand> _commands;  // the first _commandCount are this frame's
  size_t _commandCount = 0;
};

}  // namespace Engine
