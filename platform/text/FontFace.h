#pragma once
// One font file opened with FreeType at a fixed pixel size, rendering glyphs as signed distance fields.
// FreeType stays behind this class: nothing outside platform/text includes its headers.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace Engine {

// Vertical metrics in pixels at the face's size; y up from the baseline.
struct FontMetrics {
  float Ascender = 0;    // top of the tallest glyphs
  float Descender = 0;   // bottom of the lowest glyphs, <= 0
  float LineHeight = 0;  // baseline to baseline
};

// A glyph as FreeType rendered it: 8-bit distances, 128 on the outline and larger inside, padded by the
// spread on every side. Pixels stay valid until the face renders the next glyph.
struct RenderedGlyph {
  int Width = 0;
  int Height = 0;
  int Pitch = 0;  // bytes from one row to the next, rows from the top
  int Left = 0;   // bitmap's left edge from the pen
  int Top = 0;    // bitmap's top edge above the baseline
  float Advance = 0;
  const uint8_t* Pixels = nullptr;
};

class FontFace {
 public:
  using ErrorSink = std::function<void(std::string_view)>;

  // Null, with one message to `error` naming the file, when it is missing or FreeType cannot read it.
  // `spread` is the distance in pixels that the field covers on each side of an outline.
  static std::unique_ptr<FontFace> Load(const std::filesystem::path& file, int pixelSize, int spread,
                                        const ErrorSink& error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontMetrics& Metrics() const { return _metrics; }
  bool HasKerning() const;
  uint32_t GlyphIndex(char32_t codepoint) const;  // 0 (the "missing glyph" box) when the face has none
  float Kerning(uint32_t leftGlyph, uint32_t rightGlyph) const;  // pixels to add between the two
  // False when FreeType cannot render it; a blank glyph (a space) renders with no pixels.
  bool Render(uint32_t glyphIndex, RenderedGlyph& out) const;

 private:
  struct Library;
  FontFace() = default;

  std::unique_ptr<Library> _ft;
  FontMetrics _metrics;
};

}  // namespace Engine
