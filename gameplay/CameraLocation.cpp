/*
 * Registers the framing asset and its two offsets by name, so stored framings can fill them.
 */
#include "gameplay/CameraLocation.h"

#include "platform/scene/TypeRegistry.h"

void CameraLocation::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Asset<CameraLocation>("CameraLocation")
      .Field("FollowOffset", &CameraLocation::FollowOffset)
      .Field("TrackedObjectOffset", &CameraLocation::TrackedObjectOffset);
}
