#pragma once
// The level scene's one handle on the virtual camera that frames the patient. The crack controllers
// cut the camera to pose nodes placed in the scene (camera location nodes: their world position and
// rotation are the pose) with linear moves in game time; the rest sets or clears the rig's follow and
// look-at targets and its offsets. Reached as CameraController::Instance().

#include "core/SingletonBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/object/Ref.h"

namespace Engine {
class SceneObject;
class VirtualCamera;
}  // namespace Engine

class CameraController : public KelTemplateNamespace::SingletonBehaviour<CameraController> {
 public:
  // cuts
  // Clears the follow and look-at targets, so the rig does not pull the camera back, then moves and
  // turns the camera's node to the location's world pose over `seconds` (the shortest way), linearly.
  // An earlier cut still under way is not stopped.
  void ChangeCameraTransform(Engine::SceneObject& location, float seconds);
  // Clears the follow target (the look-at stays) and moves the camera's node to `position` over
  // `seconds`, linearly, after `delay` seconds.
  void ChangeCameraPosition(Engine::Vector3 position, float seconds, float delay);

  // targets (none clears)
  void ChangeCameraFollow(Engine::SceneObject* follow);
  void ChangeCameraLookAt(Engine::SceneObject* lookAt);
  void KillTargetFollow() { ChangeCameraFollow(nullptr); }
  void KillTargetLookAt() { ChangeCameraLookAt(nullptr); }

  // offsets: need the rig's body-follow and aim parts on the virtual camera's object
  // Tweens the follow offset to newOffset over transitionDuration, linearly; unless oldOffsetDelay
  // is 0, tweens it back to the offset it had, the same way, oldOffsetDelay seconds of game time later.
  void ChangeFollowOffset(Engine::Vector3 newOffset, float transitionDuration, float oldOffsetDelay);
  void ChangeTrackedObjectOffset(Engine::Vector3 offset);

  Engine::Ref<Engine::VirtualCamera> VirtualCamera;  // editor-set

  static void RegisterType();

 private:
  bool HasRig() const;  // logs when VirtualCamera is missing
};
