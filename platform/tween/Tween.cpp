/*
 * Forwards the calls on a tween handle to the pooled state behind it. Setters return the handle
 * even when no manager or live tween is found, so a chain carries on harmlessly, while queries
 * then answer false or 0. Settings are only stored here; the manager reads them in its updates.
 */
#include "platform/tween/Tween.h"

#include "platform/math/Curve.h"
#include "platform/tween/TweenManager.h"

namespace Engine {

// Every call goes to the current manager's record; a stale handle resolves to nothing.

Tween& Tween::SetEase(Ease ease) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto s = m->Resolve(*this)) {
      s.Hot->Ease = ease;
      // EaseOf tests this flag first, so a curve set earlier would otherwise still win.
      TweenManager::SetFlag(*s.Hot, TweenManager::CURVE, false);
    }
  }
  return *this;
}

Tween& Tween::SetEase(const Curve& curve) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto s = m->Resolve(*this)) {
      s.Record->Curve.Keys = curve.Keys;  // reuses the record's storage once it has held a curve this long
      TweenManager::SetFlag(*s.Hot, TweenManager::CURVE, true);
    }
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenManager* m = TweenManager::Find()) {
    // Negative and NaN delays become 0. With a delay of 0.2, two steps of 0.15 leave 0.1 for the
    // tween itself.
    if (auto s = m->Resolve(*this)) s.Record->Delay = seconds > 0 ? seconds : 0;
  }
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto s = m->Resolve(*this)) {
      // Advance counts the loops left as Loops - 1 - Loop, which for a count of 0 would begin at
      // -1.
      s.Hot->Loops = count < 0 ? -1 : (count == 0 ? 1 : count);
      s.Hot->LoopType = type;
    }
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  if (TweenManager* m = TweenManager::Find()) {
    // The chosen time also drives the delay.
    if (auto s = m->Resolve(*this)) TweenManager::SetFlag(*s.Hot, TweenManager::UNSCALED, unscaled);
  }
  return *this;
}

Tween& Tween::SetId(TweenId id) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto s = m->Resolve(*this)) s.Record->Id = id;
  }
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto s = m->Resolve(*this)) {
      s.Record->TargetKey = target;
      s.Record->TargetHandle = target ? target->Handle() : ObjectHandle{};
      // Needed after the handle changes: Update skips the liveness check for running value tweens
      // without the GUARDED flag.
      TweenManager::RefreshGuard(*s.Hot, *s.Record);
    }
  }
  return *this;
}

Tween& Tween::SetTarget(const void* key) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto s = m->Resolve(*this)) {
      s.Record->TargetKey = key;
      // Drops an earlier object's guard; a node tween is still guarded by its Owner.
      s.Record->TargetHandle = {};
      TweenManager::RefreshGuard(*s.Hot, *s.Record);
    }
  }
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto s = m->Resolve(*this)) TweenManager::SetFlag(*s.Hot, TweenManager::SNAPPING, snapping);
  }
  return *this;
}

void Tween::Kill(bool complete) {
  // The handle already reads as inactive when OnComplete runs.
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
  const auto s = m ? m->Resolve(*this) : TweenManager::Slot{};
  return s ? s.Hot->Duration : 0.0f;
}

WaitQuery Tween::AsWaitQuery() const {
  // Index 3 with generation 2 packs to 0x300000002, which KeepWaiting splits again, so the query
  // needs no pointer to this handle.
  return {&TweenManager::KeepWaiting, nullptr, (static_cast<uint64_t>(_index) << 32) | _generation};
}

}  // namespace Engine
