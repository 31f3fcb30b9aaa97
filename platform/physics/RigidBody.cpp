/*
 * Carries motion, force and sleep requests from game code to a Bullet rigid body that lives as
 * long as the component. Enabling adds the body to the current physics world; disabling or
 * destroying it takes it out again. The force methods need that world and do nothing without it,
 * while the velocity setters write to the Bullet body either way. Whatever would change the motion
 * is refused while IsKinematic is set. Reads come straight from the Bullet body, so they show the
 * last step or a later setter.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>

#include "bullet/PhysicsState.h"
#include "platform/loop/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

RigidBody::RigidBody() : _state(std::make_unique<BodyState>()) {
  // Owner sits inside the heap-allocated BodyState beside the Bullet body, so this pointer stays
  // valid for as long as the body exists.
  _state->Body->setUserPointer(&_state->Owner);
}

RigidBody::~RigidBody() {
  // The body has to leave the world before the members are destroyed: _state owns the Bullet
  // object that the world refers to.
  if (_world) _world->RemoveBody(*this);
}

void RigidBody::OnEnable() {
  PhysicsWorld::Current().AddBody(*this);
}

void RigidBody::OnDisable() {
  // Removal goes through the stored world, because Current() would make a world where there is
  // none.
  if (_world) _world->RemoveBody(*this);
}

Vector3 RigidBody::Velocity() const {
  return FromBullet(_state->Body->getLinearVelocity());
}
void RigidBody::SetVelocity(Vector3 velocity) {
  if (IsKinematic) return;
  // Bullet's setter does not apply the linear factor, so it is multiplied in here, axis by axis:
  // with a factor of (1, 0, 1), a velocity of (3, 5, 0) becomes (3, 0, 0).
  _state->Body->setLinearVelocity(ToBullet(velocity) * _state->Body->getLinearFactor());
  // Bullet does not move a sleeping body, so without this the new speed would have no effect until
  // something else woke it.
  _state->Body->activate(true);
}
Vector3 RigidBody::AngularVelocity() const {
  return FromBullet(_state->Body->getAngularVelocity());
}
void RigidBody::SetAngularVelocity(Vector3 velocity) {
  if (IsKinematic) return;
  _state->Body->setAngularVelocity(ToBullet(velocity) * _state->Body->getAngularFactor());
  _state->Body->activate(true);
}
Vector3 RigidBody::Position() const {
  return FromBullet(_state->Body->getWorldTransform().getOrigin());
}
Quaternion RigidBody::Rotation() const {
  return FromBullet(_state->Body->getWorldTransform().getRotation());
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
  if (IsKinematic || !_world) return;
  btRigidBody& body = *_state->Body;
  const btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass, so multiplying by it first cancels out: 3 m/s² on a 2 kg body
      // is applied as 6 N. EffectiveMass keeps a mass of 0 from wiping out the push.
      body.applyCentralForce(f * EffectiveMass(Mass));
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body.applyCentralImpulse(f * EffectiveMass(Mass));
      break;
  }
  body.activate(true);
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
  if (IsKinematic || !_world) return;
  btRigidBody& body = *_state->Body;
  const btVector3 t = ToBullet(torque);
  // Bullet turns torques into turning speed through the inverse inertia; the two modes that ignore
  // the inertia change the speed directly (over one step for Acceleration, as a force would).
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(t);
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
      // One step's share is added at once: 10 rad/s² at a step of 0.02 s adds 0.2 rad/s. Writing
      // the speed directly bypasses the angular factor, hence the multiplication.
      body.setAngularVelocity(body.getAngularVelocity() +
                              t * body.getAngularFactor() * Time::FixedDeltaTime());
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
      break;
  }
  body.activate(true);
}

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (IsKinematic || !_world) return;
  btRigidBody& body = *_state->Body;
  // Bullet wants the offset from the centre of mass, not a world point. A zero offset pushes
  // without turning.
  const btVector3 arm = ToBullet(position) - body.getWorldTransform().getOrigin();
  // Scaling by the mass cancels it for the straight motion only; the turning still depends on the
  // inertia.
  const float scale =
      (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? EffectiveMass(Mass) : 1.0f;
  const btVector3 f = ToBullet(force) * scale;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    body.applyForce(f, arm);
  } else {
    body.applyImpulse(f, arm);
  }
  body.activate(true);
}

void RigidBody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (IsKinematic || !_world) return;
  const Vector3 centre = Position();
  const float distance = Vector3::Distance(centre, position);
  if (radius > 0 && distance > radius) return;
  // The check above keeps this from going negative. With force 10, radius 5 and distance 2 the
  // share is 0.6, a push of 6.
  const float falloff = radius > 0 ? 1 - distance / radius : 1;
  // The lift comes from pushing as if from below the centre, so bodies beside it fly up and out.
  Vector3 away = centre - (position - Vector3::Up() * upwardsModifier);
  // A body at (2, 0, 0), a blast at the origin and a modifier of 2 give (2, 2, 0), a push at 45
  // degrees. The falloff still uses the distance to the real position.
  const float length = away.Magnitude();
  // When the centre lies on the push point there is no direction to normalise, so the push goes
  // straight up.
  away = length > 1e-6f ? away / length : Vector3::Up();
  AddForce(away * (force * falloff), mode);
}

bool RigidBody::IsSleeping() const {
  // A body that Bullet has only marked as wanting to deactivate still counts as awake.
  return _state->Body->getActivationState() == ISLAND_SLEEPING;
}
void RigidBody::WakeUp() {
  if (!IsKinematic) _state->Body->activate(true);
}
void RigidBody::Sleep() {
  if (IsKinematic) return;
  // The speeds are cleared so that the body does not resume its old motion when it wakes.
  _state->Body->setLinearVelocity(btVector3(0, 0, 0));
  _state->Body->setAngularVelocity(btVector3(0, 0, 0));
  _state->Body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::RegisterType() {
  TypeRegistry& registry = TypeRegistry::Instance();
  // The numbers must match the enum in the header, as data stores them. The combined entries are
  // sums: 14 is 2 + 4 + 8, 112 is 16 + 32 + 64, and 126 is both.
  registry.Enum<RigidBodyConstraints>("RigidBodyConstraints", {{"None", 0},
                                                               {"FreezePositionX", 2},
                                                               {"FreezePositionY", 4},
                                                               {"FreezePositionZ", 8},
                                                               {"FreezeRotationX", 16},
                                                               {"FreezeRotationY", 32},
                                                               {"FreezeRotationZ", 64},
                                                               {"FreezePosition", 14},
                                                               {"FreezeRotation", 112},
                                                               {"FreezeAll", 126}});
  registry.Component<RigidBody>("RigidBody")
      .Field("Mass", &RigidBody::Mass)
      .Field("Drag", &RigidBody::Drag)
      .Field("AngularDrag", &RigidBody::AngularDrag)
      .Field("Bounciness", &RigidBody::Bounciness)
      .Field("UseGravity", &RigidBody::UseGravity)
      .Field("IsKinematic", &RigidBody::IsKinematic)
      .Field("Constraints", &RigidBody::Constraints);
}

}  // namespace Engine
