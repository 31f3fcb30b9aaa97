/*
 * Waits for the level's start event and then runs the release as a delayed routine. OnEnable and
 * OnDisable add and remove the same listener, so the event reaches the component only while it is
 * enabled.
 */
#include "gameplay/BodyRelease.h"

#include "core/PooledWaits.h"
#include "gameplay/GameManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

void BodyRelease::OnEnable() {
  if (GameManager* level = GameManager::Instance()) {
    level->GameStartedEvent.Add(this, &BodyRelease::StartCountdown);
  } else {
    StartCountdown();
  }
}

void BodyRelease::OnDisable() {
  if (GameManager* level = GameManager::Instance())
    level->GameStartedEvent.Remove(this, &BodyRelease::StartCountdown);
}

void BodyRelease::StartCountdown() {
  StartRoutine(ReleaseAfterDelay());
}

Engine::Routine BodyRelease::ReleaseAfterDelay() {
  // The level is looked up again after the wait, because it may have ended or gone during it; with
  // no level the release goes ahead.
  co_await KelTemplateNamespace::PooledWaits::Wait(ReleaseDelay);
  // A level that ended meanwhile keeps the body where it is: its play would go on under the result.
  if (const GameManager* level = GameManager::Instance(); level && !level->IsGamePlaying()) co_return;
  if (!Body) {
    Engine::Log::Error("BodyRelease on '" + GetSceneObject().Name() + "' has no Body to let go");
    co_return;
  }
  // Made dynamic first, then woken, so a body that was asleep starts to fall.
  Body->IsKinematic = false;
  Body->WakeUp();
}

void BodyRelease::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<BodyRelease>("BodyRelease")
      .Field("Body", &BodyRelease::Body)
      .Field("ReleaseDelay", &BodyRelease::ReleaseDelay);
}
