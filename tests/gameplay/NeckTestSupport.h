#pragma once
// Pieces shared by the camera and neck tests: top-level objects found by name and vector checks
// that say what they compared. Builds on the character tests' scene fixtures.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "CharacterTestSupport.h"
#include "platform/math/Vector3.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"

namespace NeckTests {

using CharacterTests::Get;
using CharacterTests::Load;

// A booted game in a level without a patient of its own (the stand-in level), so the fixtures'
// camera controller and neck are the scene's only ones.
class NeckWorld : public ::testing::Test {
 protected:
  NeckWorld() : w(Testing::Booted()) {
    Engine::SceneManager::Current().LoadScene(STAND_IN_LEVEL);
    w.Step(2);
  }
  static constexpr const char* STAND_IN_LEVEL = "StandIn_Test";
  Testing::TestWorld w;
};

// The last-loaded top-level object of that name.
inline Engine::SceneObject& Root(const std::string& name) {
  Engine::Scene& scene = Engine::SceneManager::Current().ActiveScene();
  for (int i = scene.RootCount() - 1; i >= 0; --i) {
    if (scene.GetRoot(i)->Name() == name) return *scene.GetRoot(i);
  }
  throw std::logic_error("no " + name + " in the scene");
}

inline void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, const std::string& what,
                       float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace NeckTests
