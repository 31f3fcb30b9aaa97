#pragma once
// The analytics client: queues the game's events in an SQLite file in the data directory and uploads them in
// signed batches to the collector (REST API v2). Everything it needs from the game comes through
// AnalyticsConfig; it depends on nothing but the standard library in this header.
//
// Threading. Every method, and every callback in the config (Clock, Log, EventSink), runs on the thread that
// calls the client: the game's main thread. The client owns one worker thread that only signs and posts a
// request body it is handed and hands back the answer; the SQLite connection, the encoder and all state stay
// on the main thread. At most one request is out at a time, so Tick never waits for the network: it queues
// nothing, takes an answer that has arrived (deleting or putting back its rows) and, once per upload
// interval, hands over the next request. Destroying the client abandons a request in progress; its rows stay
// in flight in the database and are reset to new by the next Start.
//
// Lifecycle. Start opens the queue and begins the first session; Tick once per frame; EndSession when the
// player leaves (an event added after that begins a new session); Flush before quitting when the events
// should go out now rather than on the next launch.
//
// Keys. The game key and the secret key come from settings or the environment, never from code; they are
// never logged or passed to a callback. Without them events are still queued (the queue stays bounded) and
// nothing is sent.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/analytics/EventId.h"

namespace Engine::Analytics {

enum class LogKind { Info, Warning, Error };

// What the EventSink sees of each queued event; the views are valid during the call only.
struct EventRecord {
  std::string_view Category = {};     // "user" (session start), "session_end", "progression", "design"
  std::string_view EventId = {};      // empty for "user" and "session_end"
  std::optional<int64_t> Score = {};  // progression Fail / Complete that carry a score
  std::optional<double> Value = {};   // design events that carry a value
  std::optional<int64_t> LengthSeconds = {};  // session_end
};

struct AnalyticsConfig {
  std::filesystem::path DataDirectory;  // created when missing; the queue file lives here
  std::string DatabaseFileName = "analytics.db";
  std::string BaseUrl = "https://api.gameanalytics.com";  // requests go to <BaseUrl>/v2/<GameKey>/...
  std::string GameKey;                                    // both keys empty (or either): nothing is sent
  std::string SecretKey;
  std::string Build;  // the events' "build" (e.g. "0.1.0"); left out when empty

  // The device as the collector sees it. An empty OsVersion is read from uname ("linux 6.1.0").
  std::string OsVersion;
  std::string Manufacturer = "unknown";
  std::string Device = "unknown";  // at most 64 characters
  std::string Platform = "linux";

  int64_t UploadIntervalSeconds = 8;  // Tick hands over at most one request per interval
  int64_t MaxQueuedEvents = 10000;    // past this the oldest events are dropped
  int MaxBatchEvents = 500;           // events per upload, at most 500
  size_t MaxBatchBytes = 1000000;     // body bytes per upload, under the collector's 1 MB
  long ConnectTimeoutSeconds = 5;     // per request, on the worker thread
  long RequestTimeoutSeconds = 15;

  std::function<int64_t()> Clock;                      // unix seconds; empty: the system clock
  std::function<void(LogKind, std::string_view)> Log;  // empty: no log
  std::function<void(const EventRecord&)> EventSink;   // every event that was queued; may be empty
};

class AnalyticsClient {
 public:
  explicit AnalyticsClient(AnalyticsConfig config);
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // lifecycle
  bool Start();  // opens the queue, resets in-flight rows, loads the user, begins a session; false: inert
  void StartSession();  // a new session_id, session_num + 1, a "user" event; Start begins the first
  void EndSession();    // queues "session_end" with the session's length and hands the queue over at once
  void Tick();          // once per frame; never waits for the network

  // Blocking helpers, for quitting and for tests. WaitForUpload waits until no request is out (false: still
  // out at the timeout). Flush sends until the queue is empty (true) or sending stops: no keys, disabled, a
  // network failure or the timeout (false).
  bool WaitForUpload(std::chrono::milliseconds timeout);
  bool Flush(std::chrono::milliseconds timeout);

  // events; false when the event was not queued (not started, an invalid id or value), with a warning logged
  bool AddProgressionEvent(ProgressionStatus status, std::string_view part1, std::string_view part2 = {},
                           std::string_view part3 = {},
                           std::optional<int64_t> score = std::nullopt);  // a score on Start is not sent
  bool AddDesignEvent(std::string_view eventId, std::optional<double> value = std::nullopt);  // value finite

  // state
  bool IsStarted() const;
  bool IsSessionActive() const;
  bool IsSendingEnabled() const;  // keys given, and neither refused nor disabled by the init call
  const std::string& UserId() const;
  const std::string& SessionId() const;
  int64_t SessionNum() const;
  int64_t QueuedEventCount() const;    // rows in the queue, in flight included
  int64_t ClockOffsetSeconds() const;  // server_ts minus the local clock (init answer); added to client_ts

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace Engine::Analytics
