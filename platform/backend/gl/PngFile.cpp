/*
 * Converts between PNG files and PixelImage through the stb libraries, with plain success or
 * failure results.
 */
#include "platform/backend/gl/PngFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace Engine {

bool ReadPng(const std::filesystem::path& file, PixelImage& out, std::string& error) {
  int width = 0, height = 0, channels = 0;
  // The final 4 makes stb expand whatever the file holds to RGBA; `channels` receives the file's
  // own count and is not used.
  stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "unknown reason";
    return false;
  }
  out.Width = width;
  out.Height = height;
  out.Channels = 4;
  out.Pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Raising Version tells caches keyed on it, such as GlTextures, that the pixels changed. A
  // failed read leaves `out` untouched.
  ++out.Version;
  stbi_image_free(pixels);
  return true;
}

bool WritePng(const std::filesystem::path& file, const PixelImage& image) {
  if (image.Width <= 0 || image.Height <= 0 || (image.Channels != 1 && image.Channels != 4) ||
      image.Pixels.size() < static_cast<size_t>(image.Width * image.Height * image.Channels))
    return false;
  return stbi_write_png(file.c_str(), image.Width, image.Height, image.Channels, image.Pixels.data(),
                        image.Width * image.Channels) != 0;
}

}  // namespace Engine
