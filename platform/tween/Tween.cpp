#include "platform/tween/Tween.h"

#include "platform/math/Curve.h"
#include "platform/tween/TweenManager.h"

namespace Engine {

// Every call goes to the current manager's record; a stale handle resolves to nothing.

Tween& Tween::SetEase(Ease ease) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto* r = m->Resolve(*this)) {
      r->ease = ease;
      r->useCurve = false;
    }
  }
  return *this;
}

Tween& Tween::SetEase(const Curve& curve) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto* r = m->Resolve(*this)) {
      r->curve.Keys = curve.Keys;  // reuses the record's storage once it has held a curve this long
      r->useCurve = true;
    }
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto* r = m->Resolve(*this)) r->delay = seconds > 0 ? seconds : 0;
  }
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto* r = m->Resolve(*this)) {
      r->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
      r->loopType = type;
    }
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto* r = m->Resolve(*this)) r->unscaled = unscaled;
  }
  return *this;
}

Tween& Tween::SetId(TweenId id) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto* r = m->Resolve(*this)) r->id = id;
  }
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto* r = m->Resolve(*this)) {
      r->targetKey = target;
      r->targetHandle = target ? target->Handle() : ObjectHandle{};
    }
  }
  return *this;
}

Tween& Tween::SetTarget(const void* key) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto* r = m->Resolve(*this)) {
      r->targetKey = key;
      r->targetHandle = {};
    }
  }
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto* r = m->Resolve(*this)) r->snapping = snapping;
  }
  return *this;
}

void Tween::Kill(bool complete) {
  if (TweenManager* m = TweenManager::Find()) m->Kill(*this, complete);
}

bool Tween::IsActive() const {
  const TweenManager* m = TweenManager::Find();
  return m && m->IsActive(*this);
}

bool Tween::IsPlaying() const {
  const TweenManager* m = TweenManager::Find();
  return m && m->IsPlaying(*this);
}

float Tween::Duration() const {
  const TweenManager* m = TweenManager::Find();
  const auto* r = m ? m->Resolve(*this) : nullptr;
  return r ? r->duration : 0.0f;
}

WaitQuery Tween::AsWaitQuery() const {
  return {&TweenManager::KeepWaiting, nullptr, (static_cast<uint64_t>(_index) << 32) | _generation};
}

}  // namespace Engine
