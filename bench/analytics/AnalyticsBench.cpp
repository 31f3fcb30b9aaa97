// Encoding and queueing analytics events. Every benchmark reports allocs_per_event: calls of the global
// operator new per event in the timed loop, counted by the replacement below. SQLite allocates with its own
// malloc, which this count does not see.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/services/analytics/AnalyticsClient.h"
#include "platform/services/analytics/EventEncoder.h"
#include "platform/services/analytics/EventId.h"
#include "platform/services/analytics/Hmac.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

// Out of line, so the compiler does not pair an inlined free() with operator new and warn about it.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
  return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace Engine::Analytics {
namespace {

constexpr int ID_COUNT = 64;

SharedFields BenchFields() {
  SharedFields fields;
  fields.UserId = "0f8fad5b-d9cb-469f-a165-70867728950e";
  fields.SessionId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  fields.SessionNum = 12;
  fields.OsVersion = "linux 6.1.0";
  fields.Build = "0.1.0";
  return fields;
}

std::vector<std::string> DesignIds() {
  std::vector<std::string> ids;
  for (int i = 0; i < ID_COUNT; ++i)
    ids.push_back("shop:buy_hat:coin:item_" + std::to_string(i));
  return ids;
}

// Runs the loop body once per iteration and reports the operator new calls per iteration.
template <class Body>
void CountingLoop(benchmark::State& state, Body&& body) {
  const uint64_t before = g_allocations.load();
  for (auto _ : state)
    body();
  const uint64_t allocations = g_allocations.load() - before;
  state.counters["allocs_per_event"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}

void BM_EncodeDesignEvent(benchmark::State& state) {
  EventEncoder encoder;
  encoder.SetSharedFields(BenchFields());
  const std::vector<std::string> ids = DesignIds();
  size_t i = 0;
  int64_t ts = 1700000000;
  CountingLoop(state,
               [&] { benchmark::DoNotOptimize(encoder.EncodeDesign(ids[i++ % ID_COUNT], ++ts, 2.5)); });
}
BENCHMARK(BM_EncodeDesignEvent);

void BM_BuildAndEncodeProgressionEvent(benchmark::State& state) {
  EventEncoder encoder;
  encoder.SetSharedFields(BenchFields());
  std::string id;
  id.reserve(256);  // as the client does
  int64_t ts = 1700000000;
  CountingLoop(state, [&] {
    BuildProgressionId(ProgressionStatus::Complete, "level_03", "checkpoint_02", "", id);
    benchmark::DoNotOptimize(encoder.EncodeProgression(id, ++ts, 120));
  });
}
BENCHMARK(BM_BuildAndEncodeProgressionEvent);

void BM_ValidateDesignId(benchmark::State& state) {
  const std::vector<std::string> ids = DesignIds();
  size_t i = 0;
  CountingLoop(state, [&] { benchmark::DoNotOptimize(IsValidDesignId(ids[i++ % ID_COUNT])); });
}
BENCHMARK(BM_ValidateDesignId);

// The whole path of AddDesignEvent: validation, encoding, the SQLite insert (WAL, one commit per event) with
// the queue at its bound, so every insert also drops the oldest row, and the event sink.
void BM_AddDesignEventToFullQueue(benchmark::State& state) {
  std::string directory = (std::filesystem::temp_directory_path() / "kel-analytics-bench-XXXXXX").string();
  if (!mkdtemp(directory.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  {
    AnalyticsConfig config;
    config.DataDirectory = directory;
    config.MaxQueuedEvents = 1000;
    int64_t now = 1700000000;
    config.Clock = [&now] { return now; };
    uint64_t sunk = 0;
    config.EventSink = [&sunk](const EventRecord&) { ++sunk; };
    AnalyticsClient client(config);
    if (!client.Start()) {
      state.SkipWithError("the client did not start");
      return;
    }
    const std::vector<std::string> ids = DesignIds();
    for (int i = 0; i < 1000; ++i)
      client.AddDesignEvent(ids[static_cast<size_t>(i) % ID_COUNT], 1.0);  // fill

    size_t i = 0;
    CountingLoop(state, [&] { benchmark::DoNotOptimize(client.AddDesignEvent(ids[i++ % ID_COUNT], 1.0)); });
    benchmark::DoNotOptimize(sunk);
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_AddDesignEventToFullQueue);

// Signing a full batch body (500 events of about 420 bytes) on the worker thread.
void BM_SignBatchBody(benchmark::State& state) {
  EventEncoder encoder;
  encoder.SetSharedFields(BenchFields());
  std::string body = "[";
  for (int i = 0; i < 500; ++i) {
    if (i) body.push_back(',');
    body.append(encoder.EncodeDesign("shop:buy_hat:coin:item", 1700000000 + i, 2.5));
  }
  body.push_back(']');
  const std::string secret = "bench-secret-key-not-a-real-one";
  for (auto _ : state)
    benchmark::DoNotOptimize(SignBody(secret, body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_SignBatchBody);

}  // namespace
}  // namespace Engine::Analytics

BENCHMARK_MAIN();
