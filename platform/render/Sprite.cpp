/*
 * Works out which pixels of an image a sprite covers and turns pixel positions into texture
 * coordinates. PixelRect and Uv both rely on TextureSize, which reads the PNG header on first need
 * and keeps the result.
 */
#include "platform/render/Sprite.h"

#include <cstdint>
#include <fstream>

#include "platform/scene/Resources.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

// Width and height from a PNG file's header chunk, which sits at a fixed place after the signature.
bool ReadPngSize(const std::filesystem::path& file, Vector2& size) {
  static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 8 signature bytes, 4 of chunk length, 4 of chunk type, then width at offset 16 and height at
  // 20.
  unsigned char header[24] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  for (int i = 0; i < 8; ++i)
    if (header[i] != SIGNATURE[i]) return false;
  auto bigEndian = [&](int at) {
    // Each byte is widened to unsigned before shifting; bytes 0, 0, 1, 0 give 256.
    return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
           uint32_t(header[at + 3]);
  };
  const uint32_t width = bigEndian(16), height = bigEndian(20);
  if (width == 0 || height == 0) return false;
  size = {static_cast<float>(width), static_cast<float>(height)};
  return true;
}

}  // namespace

Vector2 Sprite::TextureSize() const {
  if (_textureSize.x > 0 && _textureSize.y > 0) return _textureSize;
  const std::optional<std::filesystem::path> file = Resources::Current().ContentFile(Texture);
  if (!file || !ReadPngSize(*file, _textureSize)) {
    Log::Error("sprite '" + Name() + "': cannot read the size of the image '" + Texture + "'");
    // Storing 1 x 1 stops further reads and log lines on later calls, and keeps the division in Uv
    // away from zero.
    _textureSize = {1, 1};
  }
  return _textureSize;
}

Engine::Rect Sprite::PixelRect() const {
  if (Rect.width > 0 && Rect.height > 0) return Rect;
  const Vector2 size = TextureSize();
  return {0, 0, size.x, size.y};
}

Vector2 Sprite::Uv(Vector2 pixel) const {
  const Vector2 size = TextureSize();
  // Flips the vertical axis: in a 200 x 100 image, pixel (50, 25) becomes (0.25, 0.75).
  return {pixel.x / size.x, 1 - pixel.y / size.y};
}

const DrawTexture& Sprite::GetDrawTexture() const {
  if (_drawTexture.Path != Texture) _drawTexture.Path = Texture;
  return _drawTexture;
}

void Sprite::RegisterType() {
  TypeRegistry::Instance()
      .Asset<Sprite>("Sprite")
      .Field("texture", &Sprite::Texture)
      .Field("rect", &Sprite::Rect)
      .Field("border", &Sprite::Border);
}

}  // namespace Engine
