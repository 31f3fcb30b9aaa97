#pragma once
// What a component hears of contacts: the handler interfaces that the physics world calls on every
// enabled component of both objects of a contact, in its fixed step, and what each call carries.
//
// Order within a step: the exits of colliders that left the world since the last step (disabled,
// deactivated, destroyed), then, pair by pair in a stable order, enter, stay or exit. A contact
// counts from the step in which the shapes first touch (closer than CONTACT_OFFSET) and stays
// until a step finds them apart. Stays are reported in every step while a side is awake; a contact
// whose sides all sleep is kept without reports (sleeping bodies do not move) until one wakes.

#include <span>
#include <string_view>

#include "platform/math/Vector3.h"

namespace Engine {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
  Vector3 Point;     // world, midway between the two surfaces
  Vector3 Normal;    // world, unit, pointing from the other side towards the receiving side
  float Separation;  // metres; negative when the shapes overlap
};

// The other side of a contact, as the receiving side sees it. Valid during the call only.
struct Collision {
  Collider* OtherCollider = nullptr;       // null when it has been destroyed since it last touched
  RigidBody* OtherBody = nullptr;          // the body the other collider belongs to, if any
  SceneObject* OtherObject = nullptr;      // the other collider's object; null when destroyed
  std::string_view OtherTag;               // that object's tag, kept when it was destroyed
  Collider* ThisCollider = nullptr;        // the receiving side's own collider
  std::span<const ContactPoint> Contacts;  // solid contacts on enter and stay; empty otherwise
};

class ICollisionHandler {
 public:
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual ~ICollisionHandler() = default;
};

// Contacts in which one side is a trigger volume: they overlap, nothing pushes.
class ITriggerHandler {
 public:
  virtual void OnTriggerEnter(const Collision& /*other*/) {}
  virtual void OnTriggerStay(const Collision& /*other*/) {}
  virtual void OnTriggerExit(const Collision& /*other*/) {}
  virtual ~ITriggerHandler() = default;
};

}  // namespace Engine
