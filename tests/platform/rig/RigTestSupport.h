#pragma once
// Pieces shared by the rig tests: a two-bone arm made in one line, and vector comparisons that say
// what they compared.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/object/SceneObject.h"

namespace Engine {
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace Engine

namespace RigTests {

using namespace Engine;

inline void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

inline SceneObject* MakeNode(const std::string& name, Vector3 position, SceneObject* parent = nullptr) {
  SceneObject* object = SceneObject::Create(name, parent ? &parent->GetNode() : nullptr);
  if (parent) {
    object->GetNode().SetLocalPosition(position);
  } else {
    object->GetNode().SetPosition(position);
  }
  return object;
}

// Shoulder at the origin, the elbow 1 along +x, the hand 1 further: straight, 2 long.
struct Arm {
  SceneObject* Shoulder = MakeNode("Shoulder", {0, 0, 0});
  SceneObject* Elbow = MakeNode("Elbow", {1, 0, 0}, Shoulder);
  SceneObject* Hand = MakeNode("Hand", {1, 0, 0}, Elbow);
  SceneObject* Target = MakeNode("Target", {2, 0, 0});

  Vector3 ElbowAt() const { return Elbow->GetNode().Position(); }
  Vector3 HandAt() const { return Hand->GetNode().Position(); }
};

}  // namespace RigTests
