#pragma once
// Ends a bone's placement. The crack controller it guards is switched off when the checker is
// created; once the two target nodes are within RequiredDistance of each other (equal counts), it
// cuts the camera to the crack phase's pose, takes the placement marker away and switches the
// controller on. That happens once per scene: moving the bone away again changes nothing.

#include "gameplay/BoneMonitor.h"
#include "gameplay/CrackController.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

class BoneTargetPositionChecker : public Engine::Component {
 public:
  static constexpr float CAMERA_CUT_DURATION = 1;  // seconds

  void CheckTargetReached();
  bool TargetReached() const { return _targetReached; }

  // editor-set
  Engine::Ref<Engine::SceneObject> IKTarget, IKVisualTarget;  // the two nodes that must meet
  Engine::Ref<Engine::SceneObject> TargetReachedNewCameraLocation;
  float RequiredDistance = 0.1f;  // world units

  static void RegisterType();

 protected:
  void Awake() override;  // switches the guarded controller off
  void Start() override;  // checks the references
  void Update() override;

 private:
  // editor-set
  Engine::Ref<BoneMonitor> boneMonitor;
  Engine::Ref<CrackController> crackController;  // optional

  bool _targetReached = false;
};
