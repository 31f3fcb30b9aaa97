#include "platform/backend/gl/GlTextures.h"

#include <epoxy/gl.h>

#include "platform/backend/gl/PngFile.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

// Content paths are relative and never climb out of the content folder.
bool InsideContent(const std::filesystem::path& path) {
  if (path.is_absolute()) return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

}  // namespace

GlTextures::GlTextures(std::filesystem::path contentDirectory)
    : _contentDirectory(std::move(contentDirectory)),
      _white(MakeSolid(255, 255, 255)),
      _magenta(MakeSolid(255, 0, 255)) {}

GlTextures::~GlTextures() {
  for (const auto& [path, name] : _files) {
    if (name != _magenta) glDeleteTextures(1, &name);
  }
  for (const auto& [image, texture] : _memory) {
    if (texture.Name != _magenta) glDeleteTextures(1, &texture.Name);
  }
  glDeleteTextures(1, &_white);
  glDeleteTextures(1, &_magenta);
}

unsigned GlTextures::Get(const DrawTexture& texture) {
  if (texture.Memory) return FromMemory(*texture.Memory);
  if (!texture.Path.empty()) return FromFile(texture.Path);
  return _white;
}

unsigned GlTextures::MakeSolid(uint8_t r, uint8_t g, uint8_t b) {
  PixelImage image{1, 1, 4, {r, g, b, 255}};
  unsigned name = 0;
  glGenTextures(1, &name);
  Upload(name, image);
  return name;
}

unsigned GlTextures::FromFile(const std::string& path) {
  if (auto found = _files.find(path); found != _files.end()) return found->second;
  PixelImage image;
  std::string error = "outside the content folder";
  unsigned name = _magenta;
  if (InsideContent(path) && ReadPng(_contentDirectory / path, image, error)) {
    glGenTextures(1, &name);
    Upload(name, image);
  } else {
    Log::Error("image '" + path + "' cannot be read (" + error + "); it draws magenta");
  }
  _files.emplace(path, name);
  return name;
}

unsigned GlTextures::FromMemory(const PixelImage& image) {
  MemoryTexture& texture = _memory[&image];
  if (texture.Name != 0 && texture.Version == image.Version) return texture.Name;
  texture.Version = image.Version;
  const bool valid = image.Width > 0 && image.Height > 0 && (image.Channels == 1 || image.Channels == 4) &&
                     image.Pixels.size() >= static_cast<size_t>(image.Width) * image.Height * image.Channels;
  if (!valid) {
    Log::Error("pixels in memory of " + std::to_string(image.Width) + " x " + std::to_string(image.Height) +
               " x " + std::to_string(image.Channels) + " cannot be drawn; they draw magenta");
    if (texture.Name != 0 && texture.Name != _magenta) glDeleteTextures(1, &texture.Name);
    texture.Name = _magenta;
    return texture.Name;
  }
  if (texture.Name == 0 || texture.Name == _magenta) glGenTextures(1, &texture.Name);
  Upload(texture.Name, image);
  return texture.Name;
}

void GlTextures::Upload(unsigned name, const PixelImage& image) {
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (image.Channels == 1) {
    // Coverage or distance: read as premultiplied white, so both shaders find it in alpha.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.Width, image.Height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 image.Pixels.data());
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else {
    const size_t bytes = static_cast<size_t>(image.Width) * image.Height * 4;
    _premultiplied.resize(bytes);
    for (size_t i = 0; i < bytes; i += 4) {
      const unsigned alpha = image.Pixels[i + 3];
      for (size_t c = 0; c < 3; ++c)
        _premultiplied[i + c] = static_cast<uint8_t>((image.Pixels[i + c] * alpha + 127) / 255);
      _premultiplied[i + 3] = static_cast<uint8_t>(alpha);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width, image.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _premultiplied.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace Engine
