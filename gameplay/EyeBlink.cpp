/*
 * Runs one endless routine per enable: wait, close the shape, open it, repeat. OnEnable starts it
 * only with an eye whose index passes the check, and OnDisable stops it. The routine leaves its
 * tween in _blink and the resting weight in _openWeight, which is how OnDisable can undo a blink
 * caught halfway.
 */
#include "gameplay/EyeBlink.h"

#include "core/PooledWaits.h"
#include "gameplay/BlendShapeIndex.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/tween/Tweens.h"

void EyeBlink::OnEnable() {
  if (!eye) {
    Engine::Log::Error("EyeBlink on '" + GetSceneObject().Name() + "' has no eye; it does not blink");
    return;
  }
  if (CheckBlendShapeIndex(*eye, BlendShapeIndex, *this, "BlendShapeIndex"))
    _blinking = StartRoutine(BlinkForever());
}

// The routine goes first, so it is no longer waiting on the tween when that is killed. Between
// blinks the shape already rests at its open weight, so there is nothing to put back.
void EyeBlink::OnDisable() {
  StopRoutine(_blinking);
  if (!_blink.IsActive()) return;
  _blink.Kill();
  if (eye) eye->SetBlendShapeWeight(BlendShapeIndex, _openWeight);
}

Engine::Routine EyeBlink::BlinkForever() {
  while (eye) {
    // Read anew each round and before the wait: this is the weight the coming blink returns to.
    _openWeight = eye->GetBlendShapeWeight(BlendShapeIndex);
    co_await KelTemplateNamespace::PooledWaits::Wait(Engine::Random::Range(MIN_INTERVAL, MAX_INTERVAL));
    // The mesh may have gone during the wait.
    if (!eye) break;
    // Closing and opening take the same time, drawn once per blink.
    const float leg = Engine::Random::Range(MIN_LEG, MAX_LEG);
    Engine::SkinnedMeshRenderer* mesh = eye.Get();
    const int index = BlendShapeIndex;
    const float open = _openWeight;
    // Two yoyo loops make one blink: a leg of 0.08 s runs from open to CLOSED and back in 0.16 s.
    _blink = Engine::Tweens::To([open] { return open; },
                                [mesh, index](float w) { mesh->SetBlendShapeWeight(index, w); }, CLOSED, leg)
                 .SetLoops(2, Engine::LoopType::Yoyo)
                 .SetEase(Engine::Ease::Linear)
                 .SetTarget(mesh);  // the mesh guards the tween: it ends when the mesh goes
    co_await _blink;
    if (eye) eye->SetBlendShapeWeight(BlendShapeIndex, _openWeight);
  }
}

void EyeBlink::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<EyeBlink>("EyeBlink")
      .Field("eye", &EyeBlink::eye)
      .Field("BlendShapeIndex", &EyeBlink::BlendShapeIndex);
}
