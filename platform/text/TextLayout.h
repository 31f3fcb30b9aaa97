#pragma once
// Places the glyphs of a text in a rectangle: lines broken at spaces (and inside words too long for a
// line), aligned at one of nine positions, optionally shrunk until the text fits. Positions are pixels
// from the rectangle's bottom-left corner, y up. The layout keeps its buffers between builds, so laying
// out text of a size seen before allocates nothing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/text/GlyphAtlas.h"

namespace Engine {

// Rows top, middle, bottom; columns left, centre, right.
enum class TextAlignment : uint8_t {
  TopLeft = 0,
  Top = 1,
  TopRight = 2,
  Left = 3,
  Center = 4,
  Right = 5,
  BottomLeft = 6,
  Bottom = 7,
  BottomRight = 8,
};

enum class TextOverflow : uint8_t {
  Wrap = 0,      // lines break to fit the width; lines below the rectangle still show
  Overflow = 1,  // lines break only at line feeds and may run past every edge
  Truncate = 2,  // lines break to fit the width; lines that do not fit the height are left out
};

struct TextLayoutSettings {
  Vector2 Area;         // the rectangle's size, pixels
  float FontSize = 48;  // pixels; with AutoSize, the largest size tried
  TextAlignment Alignment = TextAlignment::Center;
  TextOverflow Overflow = TextOverflow::Wrap;
  bool AutoSize = false;  // shrink in whole pixels until the text fits, but not below MinFontSize
  float MinFontSize = 24;
  float LineSpacing = 1;  // times the font's line height

  bool operator==(const TextLayoutSettings&) const = default;
};

struct LaidLine {
  uint32_t Begin = 0;  // byte range of the line in the text, without the break
  uint32_t End = 0;
  float X = 0;  // left end of the line
  float Baseline = 0;
  float Width = 0;  // from the first pen position to the last advance, trailing spaces left out
};

struct LaidGlyph {
  Vector2 Min;  // the bitmap's corners (the field's spread included)
  Vector2 Max;
  const Glyph* Source = nullptr;
};

class TextLayout {
 public:
  void Build(GlyphAtlas& atlas, std::string_view text, const TextLayoutSettings& settings);

  float FontSize() const { return _fontSize; }  // the size chosen, after auto-size
  bool Fits() const { return _fits; }           // every line inside the rectangle, no word broken
  const std::vector<LaidLine>& Lines() const { return _lines; }
  const std::vector<LaidGlyph>& Glyphs() const { return _glyphs; }
  float Height() const { return _height; }  // of the block of lines shown

 private:
  struct RunGlyph {
    const Glyph* Source;
    char32_t Codepoint;
    uint32_t Byte;  // offset of the character in the text
    float Kerning;  // base pixels between the previous glyph and this one
  };
  struct Span {
    uint32_t Begin, End;  // indices in _run
    float Width;          // base pixels
  };
  // Breaks the run into _spans for a line width in base pixels; true when no word had to be split.
  bool BreakLines(float maxWidth);
  float Measure(uint32_t begin, uint32_t end) const;  // base pixels, trailing spaces left out
  float BlockHeight(size_t lines, float scale) const;
  bool FitsAt(float size);

  const GlyphAtlas* _atlas = nullptr;
  TextLayoutSettings _settings;
  std::vector<RunGlyph> _run;
  std::vector<Span> _spans;
  std::vector<LaidLine> _lines;
  std::vector<LaidGlyph> _glyphs;
  uint32_t _textSize = 0;
  float _fontSize = 0;
  float _height = 0;
  bool _fits = true;
};

}  // namespace Engine
