/*
 * Turns a draw command's texture into a GL name plus the part of it to sample. Get tries pixels in
 * memory first, then a file path, and falls back to the white slot. File pictures pass through
 * Store, which lets the packer choose between an atlas page and a separate texture, while memory
 * images go straight to Upload under a name kept per image. Both routes premultiply colour before
 * it reaches GL and share one scratch buffer, so uploads cannot overlap.
 */
#include "platform/backend/gl/GlTextures.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/backend/gl/PngFile.h"
#include "platform/backend/gl/SrgbEncoding.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

// Content paths are relative and never climb out of the content folder.
bool InsideContent(const std::filesystem::path& path) {
  if (path.is_absolute()) return false;
  // Whole path components are compared, so "a..b.png" passes, while "a/../b.png" is refused even
  // though it would resolve inside the folder.
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

void SetSampling() {
  // GL's default minifying filter expects mipmaps. These textures have only level 0, so without
  // this line they would be incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlTextures::GlTextures(std::filesystem::path contentDirectory)
    : _contentDirectory(std::move(contentDirectory)) {
  _white = Store({1, 1, 4, {255, 255, 255, 255}});
  // Magenta has a name of its own outside the atlas, so FromMemory and the destructor can
  // recognise a broken image by comparing names.
  _magenta = NewTexture();
  Upload(_magenta, {1, 1, 4, {255, 0, 255, 255}});
}

GlTextures::~GlTextures() {
  for (const unsigned name : _owned)
    glDeleteTextures(1, &name);
  // Names for memory images are generated outside NewTexture and so are not in _owned. Broken
  // entries hold the shared magenta name, which the loop above has already deleted.
  for (const auto& [image, texture] : _memory) {
    if (texture.Name != _magenta) glDeleteTextures(1, &texture.Name);
  }
}

TextureSlot GlTextures::Get(const DrawTexture& texture) {
  if (texture.Memory) return FromMemory(*texture.Memory);
  if (!texture.Path.empty()) return FromFile(texture.Path);
  return _white;
}

unsigned GlTextures::NewTexture() {
  unsigned name = 0;
  glGenTextures(1, &name);
  _owned.push_back(name);
  return name;
}

TextureSlot GlTextures::FromFile(const std::string& path) {
  if (auto found = _files.find(path); found != _files.end()) return found->second;
  PixelImage image;
  // This text survives only when InsideContent refuses the path, because a failing ReadPng
  // replaces it.
  std::string error = "outside the content folder";
  TextureSlot slot{_magenta};
  if (InsideContent(path) && ReadPng(_contentDirectory / path, image, error))
    slot = Store(image);
  else
    Log::Error("image '" + path + "' cannot be read (" + error + "); it draws magenta");
  // Failures are cached too, so a bad path is logged once and not read again on later draws.
  _files.emplace(path, slot);
  return slot;
}

// The atlas route reads four bytes a pixel without checking Channels, so callers must pass RGBA,
// as the constructor and ReadPng do.
TextureSlot GlTextures::Store(const PixelImage& image) {
  const std::optional<AtlasPlace> place = _packer.Place(image.Width, image.Height);
  if (!place) {
    const unsigned name = NewTexture();
    Upload(name, image);
    return {name};
  }
  _premultiplied.resize(static_cast<size_t>(image.Width) * image.Height * 4);
  PremultiplySrgb(image.Pixels.data(), static_cast<size_t>(image.Width) * image.Height,
                  _premultiplied.data());
  CopyToPage(*place, _premultiplied.data());
  return {_pages[place->Page], place->UvOffset(ATLAS_PAGE_SIZE), place->UvScale(ATLAS_PAGE_SIZE)};
}

void GlTextures::CopyToPage(const AtlasPlace& place, const uint8_t* pixels) {
  // The packer numbers pages from 0 and may hand out one that has no texture yet. An index equal
  // to the page count means that page must be created now.
  if (place.Page == AtlasPageCount()) {
    _pages.push_back(NewTexture());
    glBindTexture(GL_TEXTURE_2D, _pages.back());
    // Cleared, so that what no picture covers reads as transparent in a debugger too.
    const std::vector<uint8_t> clear(static_cast<size_t>(ATLAS_PAGE_SIZE) * ATLAS_PAGE_SIZE * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, ATLAS_PAGE_SIZE, ATLAS_PAGE_SIZE, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, clear.data());
    SetSampling();
  }
  constexpr int PAD = AtlasPacker::PADDING;
  const int width = place.Width + 2 * PAD, height = place.Height + 2 * PAD;
  _padded.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Clamping repeats the border pixels outwards: with a PAD of 1, a row a b c would become a a b
    // c c. Linear filtering at the picture's edge then blends with its own colour rather than a
    // neighbour's.
    const int sourceY = std::clamp(y - PAD, 0, place.Height - 1);
    for (int x = 0; x < width; ++x) {
      const int sourceX = std::clamp(x - PAD, 0, place.Width - 1);
      std::copy_n(pixels + (static_cast<size_t>(sourceY) * place.Width + sourceX) * 4, 4,
                  _padded.data() + (static_cast<size_t>(y) * width + x) * 4);
    }
  }
  glBindTexture(GL_TEXTURE_2D, _pages[place.Page]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The place's X and Y locate the picture itself, so the upload starts PAD pixels earlier on both
  // axes.
  glTexSubImage2D(GL_TEXTURE_2D, 0, place.X - PAD, place.Y - PAD, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                  _padded.data());
}

TextureSlot GlTextures::FromMemory(const PixelImage& image) {
  // A new entry starts with Name 0, which means nothing has been uploaded yet.
  MemoryTexture& texture = _memory[&image];
  if (texture.Name != 0 && texture.Version == image.Version) return {texture.Name};
  // Recorded before the validity check, so a broken image logs once per version instead of on each
  // draw.
  texture.Version = image.Version;
  const bool valid = image.Width > 0 && image.Height > 0 && (image.Channels == 1 || image.Channels == 4) &&
                     image.Pixels.size() >= static_cast<size_t>(image.Width) * image.Height * image.Channels;
  if (!valid) {
    Log::Error("pixels in memory of " + std::to_string(image.Width) + " x " + std::to_string(image.Height) +
               " x " + std::to_string(image.Channels) + " cannot be drawn; they draw magenta");
    if (texture.Name != 0 && texture.Name != _magenta) glDeleteTextures(1, &texture.Name);
    texture.Name = _magenta;
    return {texture.Name};
  }
  // Magenta is shared, so an image that becomes valid again needs a fresh name; uploading into the
  // old one would overwrite the magenta of every broken picture. Otherwise the name is kept and
  // its contents replaced.
  if (texture.Name == 0 || texture.Name == _magenta) glGenTextures(1, &texture.Name);
  Upload(texture.Name, image);
  return {texture.Name};
}

void GlTextures::Upload(unsigned name, const PixelImage& image) {
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are tightly packed. A grey image 5 pixels wide has 5-byte rows, but GL's default
  // alignment of 4 would step 8 bytes and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (image.Channels == 1) {
    // Coverage or distance, not a colour: linear, read as premultiplied white so both shaders find
    // it in alpha.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.Width, image.Height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 image.Pixels.data());
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else {
    const GLint identity[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};  // the name may have held coverage
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, identity);
    const size_t pixels = static_cast<size_t>(image.Width) * image.Height;
    _premultiplied.resize(pixels * 4);
    PremultiplySrgb(image.Pixels.data(), pixels, _premultiplied.data());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.Width, image.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _premultiplied.data());
  }
  SetSampling();
}

}  // namespace Engine
