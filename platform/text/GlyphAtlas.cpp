/*
 * Draws each glyph once through the font face and then serves it from a cache, with the pixels in
 * one image that is filled shelf by shelf. Find is the way in: a character is looked up by code
 * point, then by the face's glyph index, and a miss goes to Render, which asks Place for a spot
 * and copies the bitmap there. A placed glyph never moves, so its coordinates stay right when the
 * image grows.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Engine {

namespace {
constexpr int PADDING = 1;  // empty pixels between glyphs, so sampling one never bleeds into its neighbour
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::Load(const std::filesystem::path& file,
                                             const GlyphAtlasSettings& settings,
                                             const FontFace::ErrorSink& openError,
                                             FontFace::ErrorSink laterError) {
  std::unique_ptr<FontFace> face = FontFace::Load(file, settings.BaseSize, settings.Spread, openError);
  if (!face) return nullptr;
  std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
  atlas->_face = std::move(face);
  atlas->_settings = settings;
  atlas->_error = std::move(laterError);
  atlas->_image.Width = settings.Width;
  atlas->_image.Height = settings.Height;
  atlas->_image.Channels = 1;
  atlas->_image.Pixels.assign(static_cast<size_t>(settings.Width) * static_cast<size_t>(settings.Height), 0);
  return atlas;
}

const Glyph& GlyphAtlas::Find(char32_t codepoint) {
  const Glyph** slot = nullptr;
  if (codepoint < _ascii.size()) {
    slot = &_ascii[codepoint];
  } else {
    slot = &_others[codepoint];
  }
  if (!*slot) {
    const uint32_t index = _face->GlyphIndex(codepoint);
    // Characters with the same glyph index share one entry, so their bitmap is packed once. A
    // glyph that is blank, fails to render or finds no room is stored too, and is not tried again.
    const Glyph*& drawn = _byIndex[index];
    if (!drawn) drawn = &_glyphs.emplace_back(Render(index));
    *slot = drawn;
  }
  return **slot;
}

float GlyphAtlas::Kerning(const Glyph& left, const Glyph& right) const {
  return _face->Kerning(left.Index, right.Index);
}

Glyph GlyphAtlas::Render(uint32_t glyphIndex) {
  Glyph glyph;
  glyph.Index = glyphIndex;
  RenderedGlyph bitmap;
  // Every early return leaves Size at zero, so HasBitmap is false. The advance is set before a
  // spot is sought, so a glyph without room still moves the pen.
  if (!_face->Render(glyph.Index, bitmap)) return glyph;
  glyph.Advance = bitmap.Advance;
  if (bitmap.Width == 0 || bitmap.Height == 0) return glyph;
  if (!Place(bitmap.Width, bitmap.Height, glyph.X, glyph.Y)) return glyph;

  for (int row = 0; row < bitmap.Height; ++row) {
    uint8_t* target = &_image.Pixels[static_cast<size_t>(glyph.Y + row) * static_cast<size_t>(_image.Width) +
                                     static_cast<size_t>(glyph.X)];
    // Copied row by row because the bitmap's pitch can differ from its width.
    std::memcpy(target, bitmap.Pixels + static_cast<ptrdiff_t>(row) * bitmap.Pitch,
                static_cast<size_t>(bitmap.Width));
  }
  // Top 40 with height 52 gives an offset of -12: the bitmap's bottom edge lies 12 pixels below
  // the baseline.
  glyph.Offset = {static_cast<float>(bitmap.Left), static_cast<float>(bitmap.Top - bitmap.Height)};
  glyph.Size = {static_cast<float>(bitmap.Width), static_cast<float>(bitmap.Height)};
  ++_image.Version;
  return glyph;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  if (width + PADDING > _image.Width) return false;
  if (_shelfX + width + PADDING > _image.Width) {  // start the next shelf
    _shelfY += _shelfHeight;
    _shelfX = 0;
    _shelfHeight = 0;
  }
  int newHeight = _image.Height;
  // With the shelf at 230, a 40 pixel glyph needs 271 rows, so a height of 256 becomes 512.
  while (_shelfY + height + PADDING > newHeight && newHeight * 2 <= _settings.MaxHeight)
    newHeight *= 2;
  if (_shelfY + height + PADDING > newHeight) {
    if (!_reportedFull && _error)
      _error("the glyph atlas is full at " + std::to_string(_image.Width) + "x" +
             std::to_string(_image.Height) + " px; further characters draw nothing");
    _reportedFull = true;
    return false;
  }
  if (newHeight != _image.Height) {
    // Rows run from the top, so growing appends rows and every placed glyph keeps its pixels.
    _image.Pixels.resize(static_cast<size_t>(_image.Width) * static_cast<size_t>(newHeight), 0);
    _image.Height = newHeight;
  }
  x = _shelfX;
  y = _shelfY;
  _shelfX += width + PADDING;
  _shelfHeight = std::max(_shelfHeight, height + PADDING);
  return true;
}

}  // namespace Engine
