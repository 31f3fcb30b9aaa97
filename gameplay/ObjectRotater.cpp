/*
 * Scales the editor-set rate by the frame's time, so the speed is independent of frame rate.
 */
#include "gameplay/ObjectRotater.h"

#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"

void ObjectRotater::Update() {
  // At (0, 90, 0), a 0.02 s frame turns 1.8 degrees about local y.
  GetNode().Rotate(RotateDirectionAndSpeed * Engine::Time::DeltaTime(), Engine::Space::Self);
}

void ObjectRotater::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<ObjectRotater>("ObjectRotater")
      .Field("RotateDirectionAndSpeed", &ObjectRotater::RotateDirectionAndSpeed);
}
