#pragma once
// Runs an action after a delay, in game time or real time, optionally repeated, on a hidden runner
// object ("Delay Manager") that survives scene changes. The callback always runs in a later frame,
// never inside the call that schedules it. A scheduled call cannot be cancelled; destroying the
// runner drops every pending call.

#include <functional>
#include <utility>

#include "platform/loop/Routine.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace KelTemplateNamespace {

class DelayManager : public Engine::Component {
 public:
  // Runs `callback` after t seconds, then `repeat` more times t seconds apart (negative: forever).
  // Nothing happens when the callback is missing or t <= 0.
  static void WaitAndInvoke(std::function<void()> callback, float t = 1.0f, bool realtime = false,
                            int repeat = 0);

  // The same with an argument, captured now.
  template <class T>
  static void WaitAndInvoke(std::function<void(T)> callback, T parameterValue, float t = 1.0f,
                            bool realtime = false, int repeat = 0) {
    if (!callback) return;
    WaitAndInvoke([callback = std::move(callback), parameterValue] { callback(parameterValue); }, t, realtime,
                  repeat);
  }

  // The runner, created on first use or when the previous one was destroyed.
  static DelayManager& Runner();

 private:
  static Engine::Routine DelayedCall(std::function<void()> callback, float t, bool realtime, int repeat);
  static inline Engine::Ref<DelayManager> runner;
};

}  // namespace KelTemplateNamespace
