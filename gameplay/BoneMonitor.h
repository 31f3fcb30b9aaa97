#pragma once
// The marker of a bone being put in place. It sits in front of the bone, CameraForward world units
// toward the main camera, and turns the finger's drags on its drag surface into points for the
// bone's movement controller: the point under the finger in the plane through the marker that faces
// the camera, so the bone follows the finger at its own depth.

#include "gameplay/BoneMovementController.h"
#include "gameplay/OnDragInput.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/PointerEvents.h"

class BoneMonitor : public Engine::Component {
 public:
  void UpdateBonePosition(const Engine::PointerEventData& event);
  void UpdateBonePosition(Engine::Vector3 screenPosition);  // screen pixels; z is not used
  void UpdateMonitorPosition();

  // editor-set
  Engine::Ref<Engine::SceneObject> TargetBone;  // the bone the marker stays with
  float CameraForward = 1;                      // world units from the bone toward the camera

  static void RegisterType();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;  // checks the references
  void Update() override;

 private:
  void OnDrag(const Engine::PointerEventData& event) { UpdateBonePosition(event); }

  // editor-set, required
  Engine::Ref<OnDragInput> onDragInput;
  Engine::Ref<BoneMovementController> boneMovementController;
};
