#pragma once
// The glyphs of one font, rendered on first use as signed distance fields at one base size and packed
// into a one-channel image that grows downwards when it is full. Any text size is drawn from it by
// scaling: the field keeps edges crisp, and outlines and shadows come from the same pixels.

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/math/Vector2.h"
#include "platform/draw/DrawList.h"
#include "platform/text/FontFace.h"

namespace Engine {

struct GlyphAtlasSettings {
  int BaseSize = 48;     // pixel size the glyphs are rendered at
  int Spread = 8;        // pixels of distance on each side of an outline
  int Width = 512;       // atlas width; fixed
  int Height = 256;      // first height; doubles while glyphs do not fit
  int MaxHeight = 4096;  // no growth beyond; glyphs that find no room then draw nothing
};

// One glyph in base pixels; its bitmap includes the spread around the outline.
struct Glyph {
  uint32_t Index = 0;  // the face's glyph index, for kerning
  float Advance = 0;
  Vector2 Offset;  // bitmap's bottom-left corner from the pen on the baseline
  Vector2 Size;    // bitmap size; zero for blanks
  int X = 0;       // bitmap's top-left corner in the atlas, pixels
  int Y = 0;

  bool HasBitmap() const { return Size.x > 0 && Size.y > 0; }
};

class GlyphAtlas {
 public:
  // Null, with one message to `openError`, when the font file is missing or broken. A later problem (the
  // atlas is full) goes to `laterError`, once.
  static std::unique_ptr<GlyphAtlas> Load(const std::filesystem::path& file,
                                          const GlyphAtlasSettings& settings,
                                          const FontFace::ErrorSink& openError,
                                          FontFace::ErrorSink laterError);

  // The glyph for a character, rendered into the atlas the first time it is asked for; characters the
  // face lacks share its missing-glyph box. The reference stays valid as long as the atlas.
  const Glyph& Find(char32_t codepoint);
  float Kerning(const Glyph& left, const Glyph& right) const;  // base pixels

  const FontMetrics& Metrics() const { return _face->Metrics(); }  // base pixels
  const GlyphAtlasSettings& Settings() const { return _settings; }
  bool HasKerning() const { return _face->HasKerning(); }
  // Distances with 0.5 (128) on the outline; Version changes with every glyph added.
  const PixelImage& Image() const { return _image; }
  int GlyphCount() const { return static_cast<int>(_glyphs.size()); }

 private:
  GlyphAtlas() = default;
  Glyph Render(uint32_t glyphIndex);
  bool Place(int width, int height, int& x, int& y);  // finds room, growing the image when needed

  std::unique_ptr<FontFace> _face;
  GlyphAtlasSettings _settings;
  FontFace::ErrorSink _error;
  PixelImage _image;
  std::deque<Glyph> _glyphs;  // a deque keeps references stable as glyphs are added
  std::array<const Glyph*, 128> _ascii{};
  std::unordered_map<char32_t, const Glyph*> _others;
  std::unordered_map<uint32_t, const Glyph*> _byIndex;  // characters the face draws alike (all it lacks)

  int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;  // the row of glyphs being filled
  bool _reportedFull = false;
};

}  // namespace Engine
