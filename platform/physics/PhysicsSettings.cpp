/*
 * Copies a scene's physics settings into the physics world and the clock when the component is
 * enabled.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/loop/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

void PhysicsSettings::OnEnable() {
  PhysicsWorld& physics = PhysicsWorld::Current();
  physics.SetGravity(Gravity);
  Time::SetFixedDeltaTime(FixedDeltaTime);
  // Makes all layers meet again first, so pairs ignored by earlier settings do not linger.
  // Starting b at a is enough because IgnoreLayerCollision writes both directions: 32 * 33 / 2 =
  // 528 calls.
  for (int a = 0; a < SceneObject::LAYER_COUNT; ++a) {
    for (int b = a; b < SceneObject::LAYER_COUNT; ++b)
      physics.IgnoreLayerCollision(a, b, false);
  }
  for (const LayerPair& pair : IgnoredLayerPairs)
    physics.IgnoreLayerCollision(pair.LayerA, pair.LayerB);  // a layer out of range is logged there
}

void PhysicsSettings::RegisterType() {
  TypeRegistry& registry = TypeRegistry::Instance();
  registry.Record<LayerPair>("LayerPair")
      .Field("LayerA", &LayerPair::LayerA)
      .Field("LayerB", &LayerPair::LayerB);
  registry.Component<PhysicsSettings>("PhysicsSettings")
      .Field("Gravity", &PhysicsSettings::Gravity)
      .Field("FixedDeltaTime", &PhysicsSettings::FixedDeltaTime)
      .Field("IgnoredLayerPairs", &PhysicsSettings::IgnoredLayerPairs);
}

}  // namespace Engine
