#pragma once
// The textures draw commands sample, made on first use and kept: image files read once (and
// premultiplied), pixels in memory uploaded again whenever their Version changes. A file that is
// missing or broken logs one line naming it and draws magenta; a command without a texture samples
// white. Needs the GL context current while it lives.

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw/DrawList.h"

namespace Engine {

class GlTextures {
 public:
  explicit GlTextures(std::filesystem::path contentDirectory);
  ~GlTextures();
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  unsigned Get(const DrawTexture& texture);  // a GL texture name

 private:
  struct MemoryTexture {
    unsigned Name = 0;
    uint32_t Version = 0;
  };
  unsigned FromFile(const std::string& path);
  unsigned FromMemory(const PixelImage& image);
  // Uploads straight-alpha pixels, premultiplied, into `name`.
  void Upload(unsigned name, const PixelImage& image);
  unsigned MakeSolid(uint8_t r, uint8_t g, uint8_t b);

  std::filesystem::path _contentDirectory;
  std::unordered_map<std::string, unsigned> _files;
  std::unordered_map<const PixelImage*, MemoryTexture> _memory;
  std::vector<uint8_t> _premultiplied;  // scratch for uploads
  unsigned _white = 0;
  unsigned _magenta = 0;
};

}  // namespace Engine
