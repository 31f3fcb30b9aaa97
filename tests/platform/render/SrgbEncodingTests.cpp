// sRGB bytes and colours to and from linear light, and premultiplying straight-alpha pixels for the
// sRGB textures.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/backend/gl/SrgbEncoding.h"

namespace {

// Colour is decoded, multiplied by alpha and encoded again. For white at alpha 128 the light is
// 128/255 = 0.502, which encodes to 188; multiplying the bytes directly would give 128.
TEST(SrgbEncoding, PremultipliesInLinearLightAndKeepsOpaqueAndEmptyPixels) {
  struct Case {
    const char* Name;
    uint8_t In[4];
    uint8_t Expected[4];
  };
  const Case cases[] = {
      {"opaque: unchanged", {255, 107, 107, 255}, {255, 107, 107, 255}},
      {"empty: zero colour", {255, 255, 255, 0}, {0, 0, 0, 0}},
      {"half white: half the light, encoded", {255, 255, 255, 128}, {188, 188, 188, 128}},
      {"black stays black", {0, 0, 0, 128}, {0, 0, 0, 128}},
      {"colours at a quarter", {128, 64, 200, 64}, {66, 30, 106, 64}},
  };
  for (const Case& c : cases) {
    uint8_t out[4];
    // The 1 is the number of pixels, four bytes each.
    Engine::PremultiplySrgb(c.In, 1, out);
    // Alpha is compared too, and one step of difference is allowed for rounding.
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(out[i], c.Expected[i], 1) << c.Name << ", channel " << i;
  }
}

TEST(SrgbEncoding, ColoursRoundTripAndDecodeToTheKnownLinearValues) {
  const Engine::Color linear = Engine::SrgbToLinear(Engine::Color{1, 107 / 255.0f, 0.5f, 0.25f});
  EXPECT_FLOAT_EQ(linear.r, 1);
  EXPECT_NEAR(linear.g, 0.147f, 0.001f);
  EXPECT_NEAR(linear.b, 0.214f, 0.001f);
  EXPECT_EQ(linear.a, 0.25f) << "alpha is not a colour";
  // 0.04045 is where the sRGB curve changes from its straight part to the power part, so the
  // values cover both sides and the joint.
  for (const float c : {0.0f, 0.02f, 0.04045f, 0.3f, 0.5f, 0.99f, 1.0f})
    EXPECT_NEAR(Engine::LinearToSrgb(Engine::SrgbToLinear(c)), c, 1e-5f) << c;
}

}  // namespace
