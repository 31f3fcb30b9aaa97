/*
 * Turns the picture a material asks for into a GL texture name, made at first use and kept. Get
 * looks at pixels in memory first, then at a file path, and falls back to a single white texel
 * when there is neither. New pixels go through Upload, which leaves its texture bound on the
 * active unit, so a caller binds the name it wants after Get returns.
 */
#include "platform/backend/gl/GlMaterialTextures.h"

#include <epoxy/gl.h>

#include "platform/backend/gl/PngFile.h"
#include "platform/services/Log.h"

namespace Engine {

GlMaterialTextures::GlMaterialTextures(std::filesystem::path contentDirectory)
    : _contentDirectory(std::move(contentDirectory)) {
  _white = Create({1, 1, 4, {255, 255, 255, 255}});
  _magenta = Create({1, 1, 4, {255, 0, 255, 255}});
}

GlMaterialTextures::~GlMaterialTextures() {
  glDeleteTextures(1, &_white);
  glDeleteTextures(1, &_magenta);
  for (const auto& [path, name] : _files) {
    // Every path that could not be read maps to the one magenta texture, which is already deleted
    // above.
    if (name != _magenta) glDeleteTextures(1, &name);
  }
  for (const auto& [image, texture] : _memory)
    glDeleteTextures(1, &texture.Name);
}

unsigned GlMaterialTextures::Get(const DrawTexture& texture) {
  if (texture.Memory) {
    MemoryTexture& entry = _memory[texture.Memory];
    if (!entry.Name) {
      glGenTextures(1, &entry.Name);
      // One version behind the image, so the comparison below finds a difference and uploads the
      // new texture.
      entry.Version = texture.Memory->Version - 1;  // uploaded below
    }
    if (entry.Version != texture.Memory->Version) {
      Upload(entry.Name, *texture.Memory);
      entry.Version = texture.Memory->Version;
    }
    return entry.Name;
  }
  if (texture.Path.empty()) return _white;
  if (const auto it = _files.find(texture.Path); it != _files.end()) return it->second;
  const std::filesystem::path relative(texture.Path);
  bool inside = !relative.is_absolute();
  // A single ".." part is enough to refuse the path: "a/../b.png" is turned down although it would
  // end up inside the folder.
  for (const auto& part : relative)
    inside = inside && part != "..";
  PixelImage image;
  std::string error = "the path leaves the content folder";
  const bool read = inside && ReadPng(_contentDirectory / relative, image, error);
  if (!read) Log::Error("the texture '" + texture.Path + "' cannot be read: " + error);
  // A failure is stored under its path as well, so the file is neither tried nor logged again on
  // the next frame.
  return _files[texture.Path] = read ? Create(image) : _magenta;
}

unsigned GlMaterialTextures::Create(const PixelImage& image) {
  unsigned name = 0;
  glGenTextures(1, &name);
  Upload(name, image);
  return name;
}

void GlMaterialTextures::Upload(unsigned name, const PixelImage& image) {
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are packed without padding. A one-channel image 5 pixels wide has rows of 5 bytes, which
  // GL's default alignment of 4 would step through as 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = image.Channels == 1 ? GL_RED : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, image.Channels == 1 ? GL_R8 : GL_SRGB8_ALPHA8, image.Width, image.Height, 0,
               format, GL_UNSIGNED_BYTE, image.Pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace Engine
