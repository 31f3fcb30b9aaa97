#pragma once
// A headless world with a content folder of the test's own, for the animation, layout and effect
// tests: clips are written as resource files, objects are made in code or loaded from scene text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/object/SceneObject.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/SceneLoader.h"
#include "tests/support/TestWorld.h"

namespace AnimTests {

// Names a parameterized case by its `Name` member.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return info.param.Name;
  }
};

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() : _content("anim-content") {
    Engine::RegisterEngineTypes();
    world =
        std::make_unique<Testing::TestWorld>(Testing::TestWorldOptions{.ContentDirectory = _content.Path()});
  }

  // resources/<name>.json
  void WriteResource(const std::string& name, const std::string& text) const {
    Testing::WriteFile(_content.Path() / "resources" / (name + ".json"), text);
  }
  std::vector<Engine::SceneObject*> LoadObjects(const std::string& text) {
    return Engine::SceneLoader::LoadText(text, "test.json", world->World().Scenes().ActiveScene());
  }
  Engine::SceneObject* Make(const std::string& name, Engine::SceneObject* parent = nullptr) {
    return Engine::SceneObject::Create(name, parent ? &parent->GetNode() : nullptr);
  }

  Testing::TempDirectory _content;
  std::unique_ptr<Testing::TestWorld> world;
};

}  // namespace AnimTests
