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

using CharacterTests::CharacterWorld;
using CharacterTests::Get;
using CharacterTests::Load;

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
