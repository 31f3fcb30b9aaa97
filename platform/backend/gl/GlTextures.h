#pragma once
// The textures draw commands sample, made on first use and kept. Image files are read once; small
// ones (up to ATLAS_IMAGE_LIMIT pixels a side) share atlas pages, so interleaved pictures of one
// screen still draw in a few batches, and bigger ones get a texture of their own. Pixels in memory
// (a glyph atlas) keep a texture of their own, uploaded again whenever their Version changes.
// Colour textures are sRGB, premultiplied in linear light. A file that is missing or broken logs one
// line naming it and draws magenta; a command without a texture samples a white spot of the first
// page. Needs the GL context current while it lives.

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/gl/AtlasPacker.h"
#include "platform/backend/gl/TextureSlot.h"
#include "platform/draw/DrawList.h"

namespace Engine {

class GlTextures final : public TextureSource {
 public:
  static constexpr int ATLAS_PAGE_SIZE = 1024;   // pixels a side; small enough for any phone
  static constexpr int ATLAS_IMAGE_LIMIT = 256;  // larger images gain little from sharing a page

  explicit GlTextures(std::filesystem::path contentDirectory);
  ~GlTextures() override;
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  TextureSlot Get(const DrawTexture& texture) override;

  int AtlasPageCount() const { return static_cast<int>(_pages.size()); }

 private:
  struct MemoryTexture {
    unsigned Name = 0;
    uint32_t Version = 0;
  };
  TextureSlot FromFile(const std::string& path);
  TextureSlot FromMemory(const PixelImage& image);
  // Straight-alpha sRGB pixels into the atlas when they fit there, else into a texture of their own.
  TextureSlot Store(const PixelImage& image);
  // Uploads pixels into `name` as a texture of their own.
  void Upload(unsigned name, const PixelImage& image);
  // Copies premultiplied pixels into their place in a page, with the padding around them repeating
  // their edge pixels.
  void CopyToPage(const AtlasPlace& place, const uint8_t* pixels);
  unsigned NewTexture();

  std::filesystem::path _contentDirectory;
  AtlasPacker _packer{ATLAS_PAGE_SIZE, ATLAS_IMAGE_LIMIT};
  std::vector<unsigned> _pages;  // GL names, by page index
  std::unordered_map<std::string, TextureSlot> _files;
  std::unordered_map<const PixelImage*, MemoryTexture> _memory;
  std::vector<unsigned> _owned;         // pages and file textures, deleted with this
  std::vector<uint8_t> _premultiplied;  // scratch for uploads
  std::vector<uint8_t> _padded;         // scratch for atlas copies
  TextureSlot _white;
  unsigned _magenta = 0;
};

}  // namespace Engine
