#pragma once
// The shapes that take part in physics. A collider moves with the nearest enabled rigid body on its
// object or above it (the body's shape is the compound of those colliders); without one it is
// static and follows its node. A trigger never pushes: it reports overlaps (ITriggerHandler) with
// colliders that have a body, and follows its node whether it has a body or not.
//
// Sizes are in the object's local units: the object's scale (its lossy scale) applies, with a
// sphere's radius taking the largest axis and a capsule's the larger of its two cross axes.
// Changing a field takes effect at the next physics step. A static collider moved by its node does
// not wake bodies asleep on it: whatever moves to push belongs on a kinematic body.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace Engine {

class PhysicsWorld;
class RigidBody;
struct ColliderState;

enum class ShapeKind { Box, Sphere, Capsule, ConvexHull };

// A collider's shape in its own frame, before the centre and the object's scale apply.
struct ShapeDesc {
  ShapeKind Kind = ShapeKind::Box;
  Vector3 Size;                     // box: full edge lengths
  float Radius = 0;                 // sphere, capsule
  float Height = 0;                 // capsule: end to end, caps included
  int Direction = 1;                // capsule axis: 0 x, 1 y, 2 z
  std::span<const Vector3> Points;  // convex hull
};

class Collider : public Component {
 public:
  Vector3 Center;          // the shape's offset from the object's origin, local units
  bool IsTrigger = false;  // overlaps are reported, nothing is pushed

  Collider();
  ~Collider() override;

  virtual ShapeDesc Shape() const = 0;
  // The body this collider moves with; null for a static collider (or while disabled).
  RigidBody* AttachedRigidBody() const { return _body; }

  static void RegisterType();  // the collider types

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* _world = nullptr;  // set while enabled
  RigidBody* _body = nullptr;
  uint32_t _serial = 0;  // order of joining the world: contacts are reported in this order
  std::unique_ptr<ColliderState> _state;
};

class BoxCollider final : public Collider {
 public:
  Vector3 Size = Vector3::One();
  ShapeDesc Shape() const override { return {.Kind = ShapeKind::Box, .Size = Size}; }
};

class SphereCollider final : public Collider {
 public:
  float Radius = 0.5f;
  ShapeDesc Shape() const override { return {.Kind = ShapeKind::Sphere, .Radius = Radius}; }
};

class CapsuleCollider final : public Collider {
 public:
  float Radius = 0.5f;
  float Height = 2;   // end to end; a height under twice the radius makes a sphere
  int Direction = 1;  // axis: 0 x, 1 y, 2 z
  ShapeDesc Shape() const override {
    return {.Kind = ShapeKind::Capsule, .Radius = Radius, .Height = Height, .Direction = Direction};
  }
};

// The convex hull of a set of points (local units); later built from a mesh's vertices.
class ConvexHullCollider final : public Collider {
 public:
  std::vector<Vector3> Points;  // at least 4 not in one plane
  ShapeDesc Shape() const override { return {.Kind = ShapeKind::ConvexHull, .Points = Points}; }
};

}  // namespace Engine
