#pragma once
// Private to the physics library: the Bullet objects behind the public components, and the
// conversions between engine and Bullet types. Only the library's own sources include this.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace Engine {

inline btVector3 ToBullet(Vector3 v) {
  return {v.x, v.y, v.z};
}
inline Vector3 FromBullet(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBullet(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBullet(Vector3 position, Quaternion rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

// The mass a body simulates with: a mass at or under 0 (logged when the body is built) counts as 1.
inline float EffectiveMass(float mass) {
  return mass > 0 ? mass : 1.0f;
}

// What a Bullet collision object stands for; its user pointer leads here.
struct ProxyOwner {
  RigidBody* Body = nullptr;      // a body's object: the compound of its solid colliders
  Collider* Single = nullptr;     // a collider's own object: a static collider or a trigger
  RigidBody* Attached = nullptr;  // the body a trigger moves with, or the body itself
  const std::vector<Collider*>* Children = nullptr;  // a body's: compound child index -> collider
  int Layer = 0;
  bool Trigger = false;
  bool Dynamic = false;  // a body that is not kinematic
  bool Empty = false;    // a body without solid colliders: it meets nothing
};

struct ColliderState {
  std::unique_ptr<btCollisionShape> Shape;    // built at the object's scale; null when the data is bad
  std::unique_ptr<btCollisionObject> Object;  // own object, for static colliders and triggers
  ProxyOwner Owner;
  bool InWorld = false;   // the own object is in Bullet's world
  bool Built = false;     // the fields below hold what Shape was built from
  bool Reported = false;  // bad data was logged once
  // what the shape was built from
  ShapeKind Kind = ShapeKind::Box;
  Vector3 Size;
  float Radius = 0, Height = 0;
  int Direction = 1;
  std::vector<Vector3> Points;
  Vector3 Scale{0, 0, 0};
  Vector3 Center;
  bool Trigger = false;
  // the pose last given to the own object (the node's)
  Vector3 Position;
  Quaternion Rotation;
};

struct BodyState {
  std::unique_ptr<btCompoundShape> Compound;  // made anew at each rebuild
  btEmptyShape Empty;                         // the shape of a body without solid colliders
  std::unique_ptr<btRigidBody> Body;
  std::vector<Collider*> Children;  // compound child index -> collider
  ProxyOwner Owner;
  bool InWorld = false;
  bool Dirty = true;      // the compound or the settings need a rebuild
  bool Awake = false;     // was simulated in the last step: its pose goes to the node
  bool Reported = false;  // bad data was logged once
  // the settings it was built with
  float Mass = 0, Drag = 0, AngularDrag = 0, Bounciness = 0;
  bool UseGravity = true, Kinematic = false;
  RigidBodyConstraints Constraints = RigidBodyConstraints::None;
  // the node's pose when it was last synced or written
  Vector3 Position;
  Quaternion Rotation;

  BodyState() : Body(std::make_unique<btRigidBody>(1, nullptr, &Empty)) {}
};

}  // namespace Engine
