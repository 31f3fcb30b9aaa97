/*
 * Each scheduled call is a coroutine on the runner that waits once, invokes the callback, then
 * schedules a fresh coroutine for the next repeat.
 */
#include "core/DelayManager.h"

#include "core/PooledWaits.h"
#include "platform/object/SceneObject.h"

namespace KelTemplateNamespace {

DelayManager& DelayManager::Runner() {
  if (!runner) {
    Engine::SceneObject* host = Engine::SceneObject::Create("Delay Manager");
    host->KeepAcrossScenes();
    runner = host->AddComponent<DelayManager>();
  }
  return *runner;
}

void DelayManager::WaitAndInvoke(std::function<void()> callback, float t, bool realtime, int repeat) {
  if (!callback || t <= 0) return;
  Runner().StartRoutine(DelayedCall(std::move(callback), t, realtime, repeat));
}

// The callback is taken by value because the coroutine outlives its caller. A repeat of 2 gives
// three runs, with 2, 1 and 0 left.
Engine::Routine DelayManager::DelayedCall(std::function<void()> callback, float t, bool realtime,
                                          int repeat) {
  if (realtime) {
    co_await PooledWaits::WaitRealtime(t);
  } else {
    co_await PooledWaits::Wait(t);
  }
  callback();
  // The next run's delay counts from this frame. A callback that throws ends the chain here.
  if (repeat != 0) WaitAndInvoke(std::move(callback), t, realtime, repeat - 1);
}

}  // namespace KelTemplateNamespace
