#pragma once
// The shipped fonts, opened once per test program: rendering glyphs is the slow part of these tests.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/text/GlyphAtlas.h"
#include "tests/support/TestWorld.h"

namespace TextTests {

inline std::filesystem::path ShippedFont(const std::string& file) {
  return Testing::TestWorld::ProjectContent() / "fonts" / file;
}

inline Engine::GlyphAtlas& DisplayAtlas() {
  static std::unique_ptr<Engine::GlyphAtlas> atlas =
      Engine::GlyphAtlas::Load(ShippedFont("Comfortaa-Bold.ttf"), {}, [](std::string_view) {}, {});
  return *atlas;
}

}  // namespace TextTests
