#pragma once
// The textures 3D materials sample: each image a texture of its own (never an atlas page, since
// mesh texture coordinates may repeat past 0..1), sRGB, mipmapped and repeating. Files are read
// once; pixels in memory are uploaded again when their Version changes. A file that cannot be read
// logs one line naming it and draws magenta; no texture at all samples white.

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/draw/DrawList.h"

namespace Engine {

class GlMaterialTextures {
 public:
  explicit GlMaterialTextures(std::filesystem::path contentDirectory);
  ~GlMaterialTextures();
  GlMaterialTextures(const GlMaterialTextures&) = delete;
  GlMaterialTextures& operator=(const GlMaterialTextures&) = delete;

  // The GL texture name for a material's picture; call with the GL context current.
  unsigned Get(const DrawTexture& texture);

 private:
  struct MemoryTexture {
    unsigned Name = 0;
    uint32_t Version = 0;
  };
  unsigned Create(const PixelImage& image);
  static void Upload(unsigned name, const PixelImage& image);

  std::filesystem::path _contentDirectory;
  std::unordered_map<std::string, unsigned> _files;
  std::unordered_map<const PixelImage*, MemoryTexture> _memory;
  unsigned _white = 0, _magenta = 0;
};

}  // namespace Engine
