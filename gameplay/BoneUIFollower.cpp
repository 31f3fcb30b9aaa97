/*
 * Feeds one corner of an interface element to the bone's marker as if it were the finger, so the
 * marker's depth and the movement controller's box apply here too.
 */
#include "gameplay/BoneUIFollower.h"

#include "gameplay/ReferenceCheck.h"
#include "platform/scene/TypeRegistry.h"

void BoneUIFollower::Start() {
  if (!ReferenceCheck("BoneUIFollower", *this)
           .Need(boneMonitor, "boneMonitor")
           .Need(screenRect, "screenRect")
           .Passed("the bone follows nothing"))
    SetEnabled(false);
}

void BoneUIFollower::Update() {
  // Tested every frame as well as at the start, since either object can be destroyed later.
  if (!_follow || !boneMonitor || !screenRect) return;
  // A screen-space interface's world space is the screen's pixels.
  const Engine::Vector3 corner = screenRect->WorldCorners()[0];
  boneMonitor->UpdateBonePosition(Engine::Vector3{corner.x, corner.y, 0});
}

void BoneUIFollower::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<BoneUIFollower>("BoneUIFollower")
      .Field("boneMonitor", &BoneUIFollower::boneMonitor)
      .Field("screenRect", &BoneUIFollower::screenRect);
}
