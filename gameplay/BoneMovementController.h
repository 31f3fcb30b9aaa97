#pragma once
// Moves its node to the points it is given, kept inside a box around where the node started: per
// world axis, ClampX.x below and ClampX.y above the start (ClampY and ClampZ alike). With a
// TargetRotationBone the node also takes that node's world rotation after every move.

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

class BoneMovementController : public Engine::Component {
 public:
  void UpdatePosition(Engine::Vector3 newPosition);

  // editor-set
  Engine::Ref<Engine::SceneObject> TargetRotationBone;  // optional
  Engine::Vector2 ClampX, ClampY, ClampZ;               // world units below (x) and above (y) the start

  static void RegisterType();

 protected:
  void Start() override;

 private:
  void TakeFirstPosition();

  Engine::Vector3 _firstPosition;  // the node's world position at start: the box's centre
  bool _hasFirstPosition = false;
};
