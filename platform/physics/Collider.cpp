/*
 * Ties a collider's enabled state to its membership in the physics world and declares the collider
 * types for data files. Enabling joins the current world, and leaving goes through the world
 * remembered in _world, which the world clears on removal.
 */
#include "platform/physics/Collider.h"

#include "bullet/PhysicsState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

Collider::Collider() : _state(std::make_unique<ColliderState>()) {}

// The state is a member and is freed after this body has run, so the world lets go of the Bullet
// object and shape first. After a normal disable _world is already null.
Collider::~Collider() {
  if (_world) _world->RemoveCollider(*this);
}

void Collider::OnEnable() {
  PhysicsWorld::Current().AddCollider(*this);
}

void Collider::OnDisable() {
  if (_world) _world->RemoveCollider(*this);
}

void Collider::RegisterType() {
  TypeRegistry& registry = TypeRegistry::Instance();
  registry.Component<BoxCollider>("BoxCollider")
      .Field("Center", &Collider::Center)
      .Field("IsTrigger", &Collider::IsTrigger)
      .Field("Size", &BoxCollider::Size);
  registry.Component<SphereCollider>("SphereCollider")
      .Field("Center", &Collider::Center)
      .Field("IsTrigger", &Collider::IsTrigger)
      .Field("Radius", &SphereCollider::Radius);
  registry.Component<CapsuleCollider>("CapsuleCollider")
      .Field("Center", &Collider::Center)
      .Field("IsTrigger", &Collider::IsTrigger)
      .Field("Radius", &CapsuleCollider::Radius)
      .Field("Height", &CapsuleCollider::Height)
      .Field("Direction", &CapsuleCollider::Direction);
  registry.Component<ConvexHullCollider>("ConvexHullCollider")
      .Field("Center", &Collider::Center)
      .Field("IsTrigger", &Collider::IsTrigger)
      .Field("Points", &ConvexHullCollider::Points);
}

}  // namespace Engine
