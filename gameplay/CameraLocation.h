#pragma once
// A framing of the patient kept as an asset: the body-follow offset and the aim's tracked-object
// offset of the level camera. Level designers keep their framings in these; no code reads them.

#include "platform/math/Vector3.h"
#include "platform/scene/Asset.h"

class CameraLocation : public Engine::Asset {
 public:
  Engine::Vector3 FollowOffset;
  Engine::Vector3 TrackedObjectOffset;

  static void RegisterType();
};
