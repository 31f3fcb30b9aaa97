#include "core/PooledWaits.h"

#include "platform/loop/Time.h"
#include "platform/loop/World.h"

namespace KelTemplateNamespace {

// The pools own every wait object they ever made; a wait dropped by a stopped sequence is simply
// never handed back, and the pool makes a new one when it runs dry.
struct PooledWaits::Pools {
  std::vector<std::unique_ptr<WaitForSeconds>> allGameTime;
  std::vector<std::unique_ptr<WaitForSecondsRealtime>> allRealtime;
  std::vector<WaitForSeconds*> waitForSecondsPool;
  std::vector<WaitForSecondsRealtime*> waitForSecondsRealtimePool;
};

namespace {
std::unique_ptr<PooledWaits::Pools>& Storage() {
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
  all.push_back(std::make_unique<W>());
  return *all.back();
}
}  // namespace

PooledWaits::Pools& PooledWaits::Get() {
  auto& pools = Storage();
  if (!pools) {
    pools = std::make_unique<Pools>();
    pools->waitForSecondsPool.reserve(POOL_INITIAL_SIZE);
    pools->waitForSecondsRealtimePool.reserve(POOL_INITIAL_SIZE);
    for (int i = 0; i < POOL_INITIAL_SIZE; ++i) {
      pools->allGameTime.push_back(std::make_unique<WaitForSeconds>());
      pools->waitForSecondsPool.push_back(pools->allGameTime.back().get());
      pools->allRealtime.push_back(std::make_unique<WaitForSecondsRealtime>());
      pools->waitForSecondsRealtimePool.push_back(pools->allRealtime.back().get());
    }
    Engine::World::Current().AddShutdownHook([] { Storage().reset(); });
  }
  return *pools;
}

PooledWaits::WaitForSeconds& PooledWaits::Wait(float seconds) {
  Pools& p = Get();
  WaitForSeconds& w = Take(p.waitForSecondsPool, p.allGameTime);
  w.waitUntil = Engine::Time::GameTime() + seconds;
  return w;
}

PooledWaits::WaitForSecondsRealtime& PooledWaits::WaitRealtime(float seconds) {
  Pools& p = Get();
  WaitForSecondsRealtime& w = Take(p.waitForSecondsRealtimePool, p.allRealtime);
  w.waitUntil = Engine::Time::RealtimeSinceStartup() + seconds;
  return w;
}

bool PooledWaits::WaitForSeconds::KeepWaiting() {
  if (Engine::Time::GameTime() < waitUntil) return true;
  Pool(*this);
  return false;
}

bool PooledWaits::WaitForSecondsRealtime::KeepWaiting() {
  if (Engine::Time::RealtimeSinceStartup() < waitUntil) return true;
  Pool(*this);
  return false;
}

void PooledWaits::Pool(WaitForSeconds& wait) {
  Get().waitForSecondsPool.push_back(&wait);
}
void PooledWaits::Pool(WaitForSecondsRealtime& wait) {
  Get().waitForSecondsRealtimePool.push_back(&wait);
}

int PooledWaits::IdleGameTimeWaits() {
  return static_cast<int>(Get().waitForSecondsPool.size());
}
int PooledWaits::IdleRealtimeWaits() {
  return static_cast<int>(Get().waitForSecondsRealtimePool.size());
}

}  // namespace KelTemplateNamespace
