/*
 * Turns changes in a component's enabled flag, its object's activation and its scene into the
 * matching steps. RefreshLifecycle compares the wanted state with what has already run, so
 * repeated calls do nothing more. Timed sequences are passed to the world's runner with this
 * component as owner.
 */
#include "platform/object/Component.h"

#include "platform/loop/RoutineRunner.h"
#include "platform/loop/World.h"
#include "platform/object/Lifecycle.h"
#include "platform/object/Scene.h"

namespace Engine {

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  RefreshLifecycle();
}

void Component::RefreshLifecycle() {
  if (IsDestroyed() || Lifecycle::Held()) return;
  const Scene* scene = _sceneObject->GetScene();
  const bool active =
      scene && scene->IsLive() && !_sceneObject->IsDestroyed() && _sceneObject->ActiveInHierarchy();
  if (!active) {
    // Switching the object off ends the timed sequences of its components, disabled ones too:
    // a disabled component may still run sequences while its object is active.
    StopAllRoutines();
    // The flag changes before the step runs, so a refresh triggered from inside OnDisable does not
    // call it again.
    if (_enabledState) {
      _enabledState = false;
      Lifecycle::GuardCall([this] { OnDisable(); });
    }
    return;
  }
  if (!_awoken) {
    _awoken = true;
    // Registering before Awake places this component ahead of those its Awake creates.
    Lifecycle::Current().Register(*this);
    Lifecycle::GuardCall([this] { Awake(); });
    // Awake may have destroyed this component, in which case OnEnable must not follow.
    if (IsDestroyed()) return;
  }
  if (_enabled && !_enabledState) {
    _enabledState = true;
    Lifecycle::GuardCall([this] { OnEnable(); });
  } else if (!_enabled && _enabledState) {
    _enabledState = false;
    Lifecycle::GuardCall([this] { OnDisable(); });
  }
}

// OnDisable comes first and OnDestroy last, while the component is still registered. One that
// never awoke gets neither.
void Component::OnDestroyRequested() {
  if (_enabledState) {
    _enabledState = false;
    Lifecycle::GuardCall([this] { OnDisable(); });
  }
  StopAllRoutines();
  if (_awoken) {
    Lifecycle::GuardCall([this] { OnDestroy(); });
    Lifecycle::Current().Unregister(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  World& world = World::Current();
  return world.Routines().Start(*this, std::move(routine), world.GetClock().FrameCount());
}

void Component::StopRoutine(RoutineHandle handle) {
  // Without a world there is nothing to stop, so teardown can call this; starting a sequence does
  // need one.
  if (World::Exists()) World::Current().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (World::Exists()) World::Current().Routines().StopAll(*this);
}

}  // namespace Engine
