/*
 * Converts colour between sRGB and linear light, and premultiplies 8-bit pixels by decoding,
 * scaling by alpha and encoding again.
 */
#include "platform/backend/gl/SrgbEncoding.h"

#include <array>
#include <cmath>

namespace Engine {

namespace {

const std::array<float, 256>& DecodedBytes() {
  // Built once, on the first call, so decoding a byte is a lookup instead of a pow for each
  // channel.
  static const std::array<float, 256> table = [] {
    std::array<float, 256> decoded{};
    for (int i = 0; i < 256; ++i)
      decoded[i] = SrgbToLinear(static_cast<float>(i) / 255.0f);
    return decoded;
  }();
  return table;
}

}  // namespace

float SrgbToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float c) {
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

Color SrgbToLinear(Color color) {
  return {SrgbToLinear(color.r), SrgbToLinear(color.g), SrgbToLinear(color.b), color.a};
}

void PremultiplySrgb(const uint8_t* in, size_t pixelCount, uint8_t* out) {
  const std::array<float, 256>& decoded = DecodedBytes();
  for (size_t i = 0; i < pixelCount * 4; i += 4) {
    // Alpha is read before anything is written, and each output byte depends only on its own input
    // byte and alpha, which is what lets `in` and `out` be the same. White at alpha 128 scales to
    // about 0.502 in linear light and is stored as 188, not 128.
    const uint8_t alpha = in[i + 3];
    for (size_t c = 0; c < 3; ++c) {
      // Opaque and empty pixels need no arithmetic; they are most of a picture.
      if (alpha == 255)
        out[i + c] = in[i + c];
      else if (alpha == 0)
        out[i + c] = 0;
      else
        out[i + c] =
            static_cast<uint8_t>(std::lround(LinearToSrgb(decoded[in[i + c]] * alpha / 255.0f) * 255.0f));
    }
    out[i + 3] = alpha;
  }
}

}  // namespace Engine
