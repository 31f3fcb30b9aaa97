#pragma once
// A body that the physics world moves: gravity, forces and contacts act on it, and after every
// step its pose is written to its node (the world pose; parents are taken into account). Its
// shape is the compound of the colliders on its object and below it (down to another body).
// A kinematic body is moved by its node instead and pushes dynamic bodies without being pushed.
// Setting the node's pose of a dynamic body from code moves it there (its velocity is kept).
//
// The centre of mass is the object's origin. Units: kilograms, metres, seconds, radians.
// Changing a field takes effect at the next physics step.

#include <cstdint>
#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace Engine {

class PhysicsWorld;
struct BodyState;

enum class ForceMode {
  Force,          // newtons, over the next step
  Acceleration,   // metres per second squared over the next step, whatever the mass
  Impulse,        // newton seconds, at once
  VelocityChange  // metres per second, at once, whatever the mass
};

// Axes the body may not move along or turn about (world axes); flags, combined by number in data.
enum class RigidBodyConstraints : int32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
  return static_cast<RigidBodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasAll(RigidBodyConstraints set, RigidBodyConstraints flags) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(flags)) == static_cast<int32_t>(flags);
}

class RigidBody final : public Component {
 public:
  static constexpr float RESTING_SPEED = 0.2f;  // metres per second along the contact normal

  float Mass = 1;             // kilograms, above 0
  float Drag = 0;             // per second: with no other force the speed falls by e^-Drag each second
  float AngularDrag = 0.05f;  // the same for the turning speed
  // Share of the speed into a contact that the body bounces back with, 0 (none) to 1 (all). A contact
  // bounces by the larger of its two sides' (a collider without a body has 0); slow contacts, under
  // RESTING_SPEED, do not bounce, so a body comes to rest.
  float Bounciness = 0;
  bool UseGravity = true;
  bool IsKinematic = false;
  RigidBodyConstraints Constraints = RigidBodyConstraints::None;

  RigidBody();
  ~RigidBody() override;

  // state (zero while the body is disabled)
  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 AngularVelocity() const;  // radians per second about world axes
  void SetAngularVelocity(Vector3 velocity);
  Vector3 Position() const;  // the simulated pose, as of the last step
  Quaternion Rotation() const;

  // forces; each wakes the body. Kinematic bodies ignore them.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // A push away from `position` that falls off linearly from `force` at the centre to nothing at
  // `radius` (a radius of 0: full force at any distance); beyond the radius nothing. The push acts
  // as from a point `upwardsModifier` metres below the centre, which lifts the body.
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // sleep: a body that has barely moved for a while stops being simulated until something wakes it
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  static void RegisterType();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* _world = nullptr;  // set while enabled
  std::unique_ptr<BodyState> _state;
};

}  // namespace Engine
