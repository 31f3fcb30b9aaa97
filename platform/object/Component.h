#pragma once
// A behaviour attached to a scene object.
//
// Steps, in the order the engine calls them:
//   Awake       creation: once, when the component first exists on an object active in a live scene
//   OnEnable    each time it becomes enabled on an active object
//   Start       once, before its first Update (in the loop's start phase)
//   Update      every frame while enabled and active
//   LateUpdate  every frame after tweens and timed sequences
//   OnDisable   each time it stops being enabled or active (also before destruction)
//   OnDestroy   once, when destroyed (only if Awake ran)
// A step that throws is caught by the loop, logged as an exception, and play goes on.

#include <string>

#include "platform/loop/Routine.h"
#include "platform/object/Object.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

namespace Engine {

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& GetSceneObject() const { return *_sceneObject; }
  Node& GetNode() const { return _sceneObject->GetNode(); }

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return _enabledState; }
  bool HasStarted() const { return _started; }

  template <class T>
  T* GetComponent() const {
    return _sceneObject->GetComponent<T>();
  }
  template <class T>
  T* AddComponent() const {
    return _sceneObject->AddComponent<T>();
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return _sceneObject->GetComponentInParent<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return _sceneObject->GetComponentInChildren<T>(includeInactive);
  }

  // Timed sequences owned by this component.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  void OnDestroyRequested() override;

 private:
  friend class SceneObject;
  friend class Lifecycle;
  // Brings the steps in line with the enabled flag and the object's activation.
  void RefreshLifecycle();

  SceneObject* _sceneObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _enabledState = false;  // OnEnable ran and OnDisable has not since
  bool _started = false;
};

}  // namespace Engine
