/*
 * Turns UTF-8 text into placed lines and glyphs. Build decodes the text into _run, fetching the
 * glyphs from the atlas, then picks a font size with FitsAt, which has BreakLines cut the run into
 * _spans, and finally positions the glyphs of those spans. The run is in base pixels and does not
 * depend on the font size, so trying another size only repeats the line breaking. FitsAt reads
 * _atlas, _settings and _run, so Build fills them first.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "platform/unicode/Utf8.h"

namespace Engine {

namespace {

constexpr float TOLERANCE = 0.01f;  // pixels; sums of advances are not exact
constexpr char32_t REPLACEMENT = 0xFFFD;

// The next character of UTF-8 text; a malformed sequence reads as one replacement character per byte.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  char32_t codePoint = 0;
  const std::size_t length = Utf8::Decode(text, i, codePoint);
  // Moves on by at least one byte, so the loop in Build ends on malformed text too.
  i += length > 0 ? length : 1;
  return length > 0 ? codePoint : REPLACEMENT;
}

}  // namespace

void TextLayout::Build(GlyphAtlas& atlas, std::string_view text, const TextLayoutSettings& settings) {
  _atlas = &atlas;
  _settings = settings;
  _textSize = static_cast<uint32_t>(text.size());

  _run.clear();
  const Glyph* previous = nullptr;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<uint32_t>(i);
    char32_t cp = DecodeUtf8(text, i);
    if (cp == '\r') continue;
    if (cp == '\n') {
      // A line feed has no glyph, so its Source is null. BreakLines keeps these entries out of the
      // spans, because the loops over a span read Source unchecked.
      _run.push_back({nullptr, cp, byte, 0});
      previous = nullptr;
      continue;
    }
    if (cp == '\t') cp = ' ';
    if (cp < ' ') continue;  // other control characters draw nothing and take no room
    const Glyph& glyph = atlas.Find(cp);
    _run.push_back({&glyph, cp, byte, previous ? atlas.Kerning(*previous, glyph) : 0.0f});
    previous = &glyph;
  }

  // Fit is monotonic in the size (a larger size never needs fewer lines), so search the whole-pixel steps.
  float size = settings.FontSize;
  if (settings.AutoSize && !FitsAt(size)) {
    const float smallest = std::min(settings.MinFontSize, settings.FontSize);
    int low = 0;
    // The search runs over whole steps above the smallest size: 48 down to 24 gives steps 0 to 24,
    // and the first probe is 24 + 12 = 36. If even the smallest size does not fit, low stays 0 and
    // that size is used.
    int high = static_cast<int>(std::floor(settings.FontSize - smallest));
    if (FitsAt(smallest)) {
      while (low < high) {
        // Rounded up, so that low = mid makes progress when high is low + 1; rounding down would
        // loop forever there.
        const int mid = (low + high + 1) / 2;
        if (FitsAt(smallest + static_cast<float>(mid)))
          low = mid;
        else
          high = mid - 1;
      }
    }
    size = smallest + static_cast<float>(low);
  }
  _fontSize = size;
  // Needed after the search as well, since its last probe may have left the lines of another size.
  // The result is taken before truncation, so text that loses lines below still reports that it
  // does not fit.
  _fits = FitsAt(size);  // leaves the lines of this size in _spans

  const float scale = size / static_cast<float>(atlas.Settings().BaseSize);
  const FontMetrics& metrics = atlas.Metrics();
  if (settings.Overflow == TextOverflow::Truncate) {
    // The first line stays even when it is taller than the rectangle. Lines go before _height is
    // computed, because the alignment uses the height of what is shown.
    while (_spans.size() > 1 && BlockHeight(_spans.size(), scale) > settings.Area.y + TOLERANCE)
      _spans.pop_back();
  }
  _height = BlockHeight(_spans.size(), scale);

  const int row = static_cast<int>(settings.Alignment) / 3;
  const int column = static_cast<int>(settings.Alignment) % 3;
  // The block's top edge, y up: an area 100 high with a block of 40 puts it at 100 for the top
  // row, 70 for the middle and 40 for the bottom.
  const float top = row == 0 ? settings.Area.y : row == 1 ? (settings.Area.y + _height) / 2 : _height;
  const float lineAdvance = metrics.LineHeight * scale * settings.LineSpacing;

  _lines.clear();
  _glyphs.clear();
  for (size_t k = 0; k < _spans.size(); ++k) {
    const Span& span = _spans[k];
    LaidLine line;
    // A span index equal to the run's size has no entry to read, as for the empty line after a
    // final line feed, so the end of the text stands in.
    line.Begin = span.Begin < _run.size() ? _run[span.Begin].Byte : _textSize;
    line.End = span.End < _run.size() ? _run[span.End].Byte : _textSize;
    line.Width = span.Width * scale;
    line.X = column == 0   ? 0
             : column == 1 ? (settings.Area.x - line.Width) / 2
                           : settings.Area.x - line.Width;
    line.Baseline = top - metrics.Ascender * scale - static_cast<float>(k) * lineAdvance;
    _lines.push_back(line);

    float pen = line.X;
    for (uint32_t i = span.Begin; i < span.End; ++i) {
      const RunGlyph& g = _run[i];
      // The first glyph's kerning belongs to a neighbour on the line before, so it is dropped here
      // just as in Measure; otherwise the glyphs would not match the line's width.
      if (i > span.Begin) pen += g.Kerning * scale;
      if (g.Source->HasBitmap()) {
        const Vector2 min{pen + g.Source->Offset.x * scale, line.Baseline + g.Source->Offset.y * scale};
        _glyphs.push_back({min, min + g.Source->Size * scale, g.Source});
      }
      pen += g.Source->Advance * scale;
    }
  }
}

bool TextLayout::FitsAt(float size) {
  const float scale = size / static_cast<float>(_atlas->Settings().BaseSize);
  // The width is converted to base pixels: 200 pixels at size 24 with base size 48 is 200 / 0.5 =
  // 400. In Overflow mode nothing wraps, but the width check below still applies.
  const float maxWidth = _settings.Overflow == TextOverflow::Overflow ? std::numeric_limits<float>::infinity()
                                                                      : _settings.Area.x / scale;
  const bool unbroken = BreakLines(maxWidth);
  float widest = 0;
  for (const Span& span : _spans)
    widest = std::max(widest, span.Width * scale);
  return unbroken && widest <= _settings.Area.x + TOLERANCE &&
         BlockHeight(_spans.size(), scale) <= _settings.Area.y + TOLERANCE;
}

bool TextLayout::BreakLines(float maxWidth) {
  constexpr uint32_t NONE = std::numeric_limits<uint32_t>::max();
  _spans.clear();
  if (_run.empty()) return true;
  bool unbroken = true;
  const auto count = static_cast<uint32_t>(_run.size());
  uint32_t begin = 0;
  uint32_t lastSpace = NONE;  // the latest break opportunity on the current line
  float pen = 0;              // base pixels from the line's start, spaces included
  for (uint32_t i = 0; i < count; ++i) {
    const RunGlyph& g = _run[i];
    if (g.Codepoint == '\n') {
      _spans.push_back({begin, i, Measure(begin, i)});
      begin = i + 1, lastSpace = NONE, pen = 0;
      continue;
    }
    const float advance = (i > begin ? g.Kerning : 0) + g.Source->Advance;
    if (g.Codepoint == ' ') {  // spaces may hang past the edge: they are trimmed from the line's width
      lastSpace = i;
      pen += advance;
      continue;
    }
    // With advances of 10, no kerning and a width of 35, "ab cd" reaches 40 at 'c'. The line
    // becomes "ab" with width 20, the space is dropped, and 'c' starts the next line with the pen
    // at 10.
    if (pen + advance > maxWidth + TOLERANCE && i > begin) {
      if (lastSpace != NONE) {
        _spans.push_back({begin, lastSpace, Measure(begin, lastSpace)});
        begin = lastSpace + 1;
      } else {  // one word wider than the line: split it where it overflows
        unbroken = false;
        _spans.push_back({begin, i, Measure(begin, i)});
        begin = i;
      }
      lastSpace = NONE;
      pen = 0;
      // The glyphs from the new start up to i have moved to the next line, so the pen is summed
      // again, without kerning for the first of them.
      for (uint32_t k = begin; k <= i; ++k)
        pen += (k > begin ? _run[k].Kerning : 0) + _run[k].Source->Advance;
      if (begin == i && pen > maxWidth + TOLERANCE) unbroken = false;
      continue;
    }
    if (i == begin && advance > maxWidth + TOLERANCE) unbroken = false;  // a glyph wider than the line
    pen += advance;
  }
  _spans.push_back({begin, count, Measure(begin, count)});
  return unbroken;
}

float TextLayout::Measure(uint32_t begin, uint32_t end) const {
  while (end > begin && _run[end - 1].Codepoint == ' ')
    --end;
  float width = 0;
  for (uint32_t k = begin; k < end; ++k)
    width += (k > begin ? _run[k].Kerning : 0) + _run[k].Source->Advance;
  return width;
}

float TextLayout::BlockHeight(size_t lines, float scale) const {
  if (lines == 0) return 0;
  const FontMetrics& metrics = _atlas->Metrics();
  // The first line takes ascender to descender and each further line adds one line advance: 40,
  // -10 and 55 at scale and spacing 1 give 50 + 2 * 55 = 160 for three lines.
  return (metrics.Ascender - metrics.Descender) * scale +
         static_cast<float>(lines - 1) * metrics.LineHeight * scale * _settings.LineSpacing;
}

}  // namespace Engine
