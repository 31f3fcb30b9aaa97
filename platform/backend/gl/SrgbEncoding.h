#pragma once
// Colours in data and in image files are sRGB, as designers write them; the backend blends in linear
// light (sRGB textures and render target), so half-transparent black over white is the grey a
// person sees halfway, not a darker one.

#include <cstddef>
#include <cstdint>

#include "platform/math/Color.h"

namespace Engine {

float SrgbToLinear(float channel);
float LinearToSrgb(float channel);
// The colour channels in linear light; alpha stays as it is.
Color SrgbToLinear(Color color);

// Straight-alpha sRGB RGBA pixels to what a GL_SRGB8_ALPHA8 texture holds for premultiplied
// blending: the colour is multiplied by alpha in linear light and encoded back to sRGB, so the
// texture unit decodes it to the premultiplied linear colour. `in` and `out` may be the same.
void PremultiplySrgb(const uint8_t* in, size_t pixelCount, uint8_t* out);

}  // namespace Engine
