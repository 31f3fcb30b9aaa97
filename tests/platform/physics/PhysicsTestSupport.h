#pragma once
// Pieces shared by the physics tests: objects with bodies and colliders made in one line, and a
// component that logs every contact call it receives.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace Engine {
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace Engine

namespace PhysicsTests {

using namespace Engine;

// A static box whose top face is at y = 0, 20 m wide.
inline SceneObject* MakeGround(const std::string& tag = "Untagged") {
  SceneObject* ground = SceneObject::Create("Ground");
  ground->SetTag(tag);
  ground->GetNode().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->Size = {20, 1, 20};
  return ground;
}

// An object with a box collider of the given size and, with a mass, a dynamic body.
inline SceneObject* MakeBox(const std::string& name, Vector3 position, Vector3 size = Vector3::One(),
                            float mass = 1) {
  SceneObject* box = SceneObject::Create(name);
  box->GetNode().SetPosition(position);
  box->AddComponent<BoxCollider>()->Size = size;
  if (mass > 0) box->AddComponent<RigidBody>()->Mass = mass;
  return box;
}

// Logs "<Kind><Phase>:<other tag>" for every call, and what the last call carried.
class ContactLog final : public Component, public ICollisionHandler, public ITriggerHandler {
 public:
  std::vector<std::string> Calls;
  Collision Last;
  std::vector<ContactPoint> LastContacts;
  bool LastOtherWasNull = false;

  void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
  void OnTriggerEnter(const Collision& c) override { Add("TriggerEnter", c); }
  void OnTriggerStay(const Collision& c) override { Add("TriggerStay", c); }
  void OnTriggerExit(const Collision& c) override { Add("TriggerExit", c); }

  // The calls with runs of the same call collapsed: enter, stay, exit reads as three entries.
  std::vector<std::string> Phases() const {
    std::vector<std::string> out;
    for (const std::string& call : Calls) {
      if (out.empty() || out.back() != call) out.push_back(call);
    }
    return out;
  }
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : Calls)
      n += c == call ? 1 : 0;
    return n;
  }

 private:
  void Add(const std::string& phase, const Collision& c) {
    Calls.push_back(phase + ":" + std::string(c.OtherTag));
    Last = c;
    LastContacts.assign(c.Contacts.begin(), c.Contacts.end());
    LastOtherWasNull = c.OtherObject == nullptr;
  }
};

}  // namespace PhysicsTests
