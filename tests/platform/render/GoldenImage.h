#pragma once
// Compares a rendered frame with its golden PNG in tests/platform/render/golden. Rasterizers (and
// shadow filtering) may differ by a little on edges; a wrong shape, colour or light differs by far
// more, so the check bounds both the largest channel difference and the mean one. With
// KEL_UPDATE_GOLDEN set in the environment it writes the golden file instead and skips the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/backend/gl/PngFile.h"

namespace Testing {

inline void ExpectMatchesGolden(const Engine::PixelImage& actual, const std::string& name,
                                int largestDifference) {
  const std::string golden = std::string(KEL_GOLDEN_DIR) + "/" + name;
  if (std::getenv("KEL_UPDATE_GOLDEN")) {
    ASSERT_TRUE(Engine::WritePng(golden, actual));
    GTEST_SKIP() << "wrote " << golden;
  }
  Engine::PixelImage expected;
  std::string error;
  ASSERT_TRUE(Engine::ReadPng(golden, expected, error)) << error;
  ASSERT_EQ(actual.Width, expected.Width);
  ASSERT_EQ(actual.Height, expected.Height);
  int largest = 0;
  long total = 0;
  for (size_t i = 0; i < actual.Pixels.size(); ++i) {
    const int difference = std::abs(int(actual.Pixels[i]) - int(expected.Pixels[i]));
    largest = std::max(largest, difference);
    total += difference;
  }
  EXPECT_LE(largest, largestDifference) << name;
  EXPECT_LE(static_cast<double>(total) / static_cast<double>(actual.Pixels.size()), 1.0) << name;
}

}  // namespace Testing
