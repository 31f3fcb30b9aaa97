#include "platform/text/FontFace.h"

#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

namespace Engine {

namespace {
constexpr uintmax_t MAX_FILE_BYTES = 64u << 20;  // far above any font we ship; a guard against reading junk
}

// FreeType reads the face from memory that must outlive it; one library per face keeps faces independent.
struct FontFace::Library {
  FT_Library Handle = nullptr;
  FT_Face Face = nullptr;
  std::vector<FT_Byte> Bytes;

  ~Library() {
    if (Face) FT_Done_Face(Face);
    if (Handle) FT_Done_FreeType(Handle);
  }
};

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file, int pixelSize, int spread,
                                         const ErrorSink& error) {
  auto ft = std::make_unique<Library>();
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(file, sizeError);
  if (sizeError || size > MAX_FILE_BYTES) {
    error("font file '" + file.string() + "' is missing, unreadable or too large");
    return nullptr;
  }
  ft->Bytes.resize(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(ft->Bytes.data()), static_cast<std::streamsize>(size))) {
    error("font file '" + file.string() + "' is unreadable");
    return nullptr;
  }

  if (FT_Init_FreeType(&ft->Handle) != 0) {
    error("FreeType could not start to read font file '" + file.string() + "'");
    return nullptr;
  }
  const FT_Int sdfSpread = spread;
  FT_Property_Set(ft->Handle, "sdf", "spread", &sdfSpread);
  const FT_Error opened =
      FT_New_Memory_Face(ft->Handle, ft->Bytes.data(), static_cast<FT_Long>(ft->Bytes.size()), 0, &ft->Face);
  if (opened != 0 || !FT_IS_SCALABLE(ft->Face)) {
    error("font file '" + file.string() + "' is not a scalable font FreeType can read (error " +
          std::to_string(opened) + ")");
    return nullptr;
  }
  if (FT_Set_Pixel_Sizes(ft->Face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    error("font file '" + file.string() + "' cannot be sized to " + std::to_string(pixelSize) + " px");
    return nullptr;
  }

  std::unique_ptr<FontFace> face(new FontFace());
  // The face's design units scaled without the size's rounding to whole pixels: text is drawn at many
  // sizes from this one, and a rounded pixel would grow with the scale.
  const FT_Face f = ft->Face;
  const float unitsToPixels = static_cast<float>(pixelSize) / static_cast<float>(f->units_per_EM);
  face->_metrics = {static_cast<float>(f->ascender) * unitsToPixels,
                    static_cast<float>(f->descender) * unitsToPixels,
                    static_cast<float>(f->height) * unitsToPixels};
  face->_ft = std::move(ft);
  return face;
}

FontFace::~FontFace() = default;

bool FontFace::HasKerning() const {
  return FT_HAS_KERNING(_ft->Face);
}

uint32_t FontFace::GlyphIndex(char32_t codepoint) const {
  return FT_Get_Char_Index(_ft->Face, codepoint);
}

float FontFace::Kerning(uint32_t leftGlyph, uint32_t rightGlyph) const {
  if (!HasKerning()) return 0;
  FT_Vector delta{};
  if (FT_Get_Kerning(_ft->Face, leftGlyph, rightGlyph, FT_KERNING_UNFITTED, &delta) != 0) return 0;
  return static_cast<float>(delta.x) / 64.0f;
}

bool FontFace::Render(uint32_t glyphIndex, RenderedGlyph& out) const {
  out = {};
  // Unhinted outlines: the field is scaled later, so snapping to this size's pixel grid would only distort.
  if (FT_Load_Glyph(_ft->Face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = _ft->Face->glyph;
  out.Advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (slot->outline.n_points == 0) return true;  // blank
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.Width = static_cast<int>(bitmap.width);
  out.Height = static_cast<int>(bitmap.rows);
  out.Pitch = bitmap.pitch;
  out.Left = slot->bitmap_left;
  out.Top = slot->bitmap_top;
  out.Pixels = bitmap.buffer;
  return true;
}

}  // namespace Engine
