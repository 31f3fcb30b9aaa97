#pragma once
// Pooled wait objects for timed sequences: wait some seconds of game time or of real time without
// allocating. A wait object goes back to its pool by itself in the frame its wait ends; a timed
// sequence takes one, waits on it at once and never holds it afterwards.

#include <memory>
#include <vector>

#include "platform/loop/Routine.h"

namespace KelTemplateNamespace {

class PooledWaits {
 public:
  static constexpr int POOL_INITIAL_SIZE = 4;

  class WaitForSeconds final : public Engine::CustomWait {
   public:
    float WaitUntil = 0;  // game time at which the wait ends
    bool KeepWaiting() override;
  };
  class WaitForSecondsRealtime final : public Engine::CustomWait {
   public:
    float WaitUntil = 0;  // real time since start-up at which the wait ends
    bool KeepWaiting() override;
  };

  static WaitForSeconds& Wait(float seconds);
  static WaitForSecondsRealtime& WaitRealtime(float seconds);

  // Idle objects of each kind, for tests.
  static int IdleGameTimeWaits();
  static int IdleRealtimeWaits();

  struct Pools;  // the two stacks and every object they made

 private:
  static void Pool(WaitForSeconds& wait);
  static void Pool(WaitForSecondsRealtime& wait);
  static Pools& Get();
};

}  // namespace KelTemplateNamespace
