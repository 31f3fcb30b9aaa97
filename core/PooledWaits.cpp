/*
 * Hands out reusable wait objects for game time and for real time. Wait and WaitRealtime take an
 * idle object, or make one, and set its end time; KeepWaiting compares that with the matching
 * clock and returns the object to its pool once the time is reached. Both kinds live in one Pools
 * object, built on first use and discarded by a world shutdown hook.
 */
#include "core/PooledWaits.h"

#include "platform/loop/Time.h"
#include "platform/loop/World.h"

namespace KelTemplateNamespace {

// The pools own every wait object they ever made; a wait dropped by a stopped sequence is simply
// never handed back, and the pool makes a new one when it runs dry.
struct PooledWaits::Pools {
  // The two owning lists only grow. The idle stacks hold plain pointers to the same objects, which
  // stay put when a list reallocates.
  std::vector<std::unique_ptr<WaitForSeconds>> AllGameTime;
  std::vector<std::unique_ptr<WaitForSecondsRealtime>> AllRealtime;
  std::vector<WaitForSeconds*> WaitForSecondsPool;
  std::vector<WaitForSecondsRealtime*> WaitForSecondsRealtimePool;
};

namespace {
std::unique_ptr<PooledWaits::Pools>& Storage() {
  // Held by pointer so that shutdown can empty it and a later Get can build new pools with a new
  // hook.
  static std::unique_ptr<PooledWaits::Pools> pools;
  return pools;
}

template <class W>
W& Take(std::vector<W*>& idle, std::vector<std::unique_ptr<W>>& all) {
  if (!idle.empty()) {
    W* w = idle.back();
    idle.pop_back();
    return *w;
  }
  // A new object joins only the owning list and becomes idle when its wait ends. Five waits at
  // once use the four initial objects and make a fifth; afterwards five are idle.
  all.push_back(std::make_unique<W>());
  return *all.back();
}
}  // namespace

PooledWaits::Pools& PooledWaits::Get() {
  auto& pools = Storage();
  if (!pools) {
    pools = std::make_unique<Pools>();
    pools->WaitForSecondsPool.reserve(POOL_INITIAL_SIZE);
    pools->WaitForSecondsRealtimePool.reserve(POOL_INITIAL_SIZE);
    for (int i = 0; i < POOL_INITIAL_SIZE; ++i) {
      pools->AllGameTime.push_back(std::make_unique<WaitForSeconds>());
      pools->WaitForSecondsPool.push_back(pools->AllGameTime.back().get());
      pools->AllRealtime.push_back(std::make_unique<WaitForSecondsRealtime>());
      pools->WaitForSecondsRealtimePool.push_back(pools->AllRealtime.back().get());
    }
    Engine::World::Current().AddShutdownHook([] { Storage().reset(); });
  }
  return *pools;
}

PooledWaits::WaitForSeconds& PooledWaits::Wait(float seconds) {
  Pools& p = Get();
  WaitForSeconds& w = Take(p.WaitForSecondsPool, p.AllGameTime);
  // Wait(2) at game time 10 ends at 12: KeepWaiting is true at 11.9 and false at 12.
  w.WaitUntil = Engine::Time::GameTime() + seconds;
  return w;
}

PooledWaits::WaitForSecondsRealtime& PooledWaits::WaitRealtime(float seconds) {
  Pools& p = Get();
  WaitForSecondsRealtime& w = Take(p.WaitForSecondsRealtimePool, p.AllRealtime);
  w.WaitUntil = Engine::Time::RealtimeSinceStartup() + seconds;
  return w;
}

bool PooledWaits::WaitForSeconds::KeepWaiting() {
  if (Engine::Time::GameTime() < WaitUntil) return true;
  // From here on another caller may take the object, so a wait that has answered false must not be
  // asked again; a second answer would list it twice and two sequences would share it.
  Pool(*this);
  return false;
}

bool PooledWaits::WaitForSecondsRealtime::KeepWaiting() {
  if (Engine::Time::RealtimeSinceStartup() < WaitUntil) return true;
  Pool(*this);
  return false;
}

void PooledWaits::Pool(WaitForSeconds& wait) {
  Get().WaitForSecondsPool.push_back(&wait);
}
void PooledWaits::Pool(WaitForSecondsRealtime& wait) {
  Get().WaitForSecondsRealtimePool.push_back(&wait);
}

int PooledWaits::IdleGameTimeWaits() {
  // Get builds the pools if needed, so a first call reports POOL_INITIAL_SIZE.
  return static_cast<int>(Get().WaitForSecondsPool.size());
}
int PooledWaits::IdleRealtimeWaits() {
  return static_cast<int>(Get().WaitForSecondsRealtimePool.size());
}

}  // namespace KelTemplateNamespace
