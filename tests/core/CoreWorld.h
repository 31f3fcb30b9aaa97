#pragma once
// A test world booted with the engine's and the core's types alone, from a stored template that holds
// only the root: it shows what the core does without any of the game's modules. The root creates its
// animation module; the analytics and audio modules it cannot create, and it says so.

#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

namespace CoreTesting {

// The stored template of the core world, for tests that write their own.
inline constexpr const char* ROOT_ONLY_TEMPLATE =
    R"({"objects": [{"name": "KelTemplate", "components": [{"type": "KelTemplate"}]}]})";

// The first scene of the build list, emptied: the game's level flow is none of the core's types.
inline constexpr const char* EMPTY_FIRST_LEVEL_PATH = "scenes/Level_1.json";
inline constexpr const char* EMPTY_SCENE = R"({"objects": []})";

// Holds the content before the world that reads it.
struct CoreContent {
  explicit CoreContent(const char* storedTemplate);
  Testing::ContentFixture Content;
};

class CoreWorld : private CoreContent, public Testing::TestWorld {
 public:
  explicit CoreWorld(const char* storedTemplate = ROOT_ONLY_TEMPLATE);
};

}  // namespace CoreTesting
