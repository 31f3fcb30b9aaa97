/*
 * Records analytics events in a durable queue and uploads them over HTTP, one request at a time.
 * An added event is checked, encoded with the session's shared fields and inserted into the store;
 * Pump, called on each tick, collects a finished answer and starts the next request when the
 * interval allows. The first request is the init call, and batches follow only after it succeeds.
 * Start must come first, since it opens the store, loads the user id and begins a session. Flush
 * and WaitForUpload handle answers the same way but wait for them.
 */
#include "platform/services/analytics/AnalyticsClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/json/JsonWriter.h"
#include "platform/services/analytics/DeviceInfo.h"
#include "platform/services/analytics/EventEncoder.h"
#include "platform/services/analytics/EventStore.h"
#include "platform/services/analytics/UploadWorker.h"
#include "platform/services/analytics/Uuid.h"

namespace Engine::Analytics {

namespace {

constexpr std::string_view SDK_VERSION = "rest api v2";
constexpr int COLLECTOR_MAX_BATCH_EVENTS = 500;
constexpr size_t COLLECTOR_MAX_BODY_BYTES = 1000000;
constexpr size_t MIN_BATCH_BYTES = 4096;  // room for any single event
constexpr size_t MAX_DEVICE_LENGTH = 64;
constexpr size_t MAX_LOGGED_ANSWER_CHARS = 200;
constexpr size_t MAX_PROGRESSION_ID_LENGTH = 9 + 3 * (MAX_ID_PART_LENGTH + 1);  // "Complete" and three parts
constexpr std::string_view KEY_USER_ID = "user_id";
constexpr std::string_view KEY_SESSION_NUM = "session_num";

// Wall-clock time, because events carry it and it is compared with the server's; it can jump when
// the user sets the clock.
int64_t SystemSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Brings the configuration into usable ranges, so later code need not check it: MaxBatchEvents of
// 0 becomes 1 and 2000 becomes 500.
AnalyticsConfig Sanitized(AnalyticsConfig config) {
  config.UploadIntervalSeconds = std::max<int64_t>(config.UploadIntervalSeconds, 0);
  config.MaxQueuedEvents = std::max<int64_t>(config.MaxQueuedEvents, 1);
  config.MaxBatchEvents = std::clamp(config.MaxBatchEvents, 1, COLLECTOR_MAX_BATCH_EVENTS);
  config.MaxBatchBytes = std::clamp(config.MaxBatchBytes, MIN_BATCH_BYTES, COLLECTOR_MAX_BODY_BYTES);
  // The request paths begin with a slash, so trailing ones here would double it.
  while (!config.BaseUrl.empty() && config.BaseUrl.back() == '/')
    config.BaseUrl.pop_back();
  if (config.Device.size() > MAX_DEVICE_LENGTH) config.Device.resize(MAX_DEVICE_LENGTH);
  if (config.Device.empty()) config.Device = "unknown";
  return config;
}

// Gives the start of the answer's body for a log message, on one line. An empty body gives an
// empty string, so the message then ends without a stray colon.
std::string AnswerExcerpt(const HttpAnswer& answer) {
  if (answer.Body.empty()) return {};
  std::string excerpt = ": ";
  excerpt.append(answer.Body, 0, MAX_LOGGED_ANSWER_CHARS);
  std::replace_if(
      excerpt.begin(), excerpt.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return excerpt;
}

}  // namespace

struct AnalyticsClient::Impl {
  enum class Job { None, Init, Batch };
  // Answered covers any HTTP status, refusals included; NoAnswer means the request failed before a
  // status arrived, and makes Flush give up.
  enum class Outcome { Answered, NoAnswer };

  explicit Impl(AnalyticsConfig configuration) : Config(Sanitized(std::move(configuration))) {
    ProgressionId.reserve(MAX_PROGRESSION_ID_LENGTH);
  }

  const AnalyticsConfig Config;
  EventStore Store;
  EventEncoder Encoder;
  SharedFields Shared;
  std::string ProgressionId;  // reused for every progression id
  std::string InitUrl;
  std::string EventsUrl;
  std::unique_ptr<UploadWorker> Worker;  // only when both keys are given; destroyed before the store

  bool Started = false;
  bool SessionActive = false;
  // Set once by a 200 answer and kept for the life of the client; until then StartNextJob sends
  // the init call instead of a batch.
  bool InitDone = false;
  bool Enabled = true;     // the init answer's "enabled"
  bool Refused = false;    // the init call got an error status: nothing is sent until the next launch
  bool Offline = false;    // the last request got no answer; logged once until one gets through
  bool UploadNow = false;  // hand over the next request without waiting for the interval
  bool QueueFullLogged = false;
  int64_t SessionStart = 0;  // local clock, seconds
  // Stays 0 until an init answer brings a server_ts, so events encoded before that carry plain
  // local time.
  int64_t ClockOffset = 0;   // server_ts minus the local clock
  int64_t NextUploadAt = 0;  // local clock, seconds
  Job Job = Job::None;
  StoredBatch Batch;  // the rows of the request that is out

  // A clock in the configuration replaces the system's for all times in seconds; the waiting
  // timeouts use the steady clock instead.
  int64_t Now() const { return Config.Clock ? Config.Clock() : SystemSeconds(); }
  int64_t ClientTs() const { return Now() + ClockOffset; }

  // Every message goes through here, and a key that slipped into one is blanked.
  void Log(LogKind kind, std::string_view message) const {
    if (!Config.Log) return;
    std::string text(message);
    for (const std::string* key : {&Config.GameKey, &Config.SecretKey}) {
      // An empty key would match at every position, and the loop would insert masks without end.
      if (key->empty()) continue;
      constexpr std::string_view MASK = "[key]";
      // The search resumes behind the inserted mask, so the replacement itself is not scanned
      // again.
      for (size_t at = text.find(*key); at != std::string::npos; at = text.find(*key, at + MASK.size())) {
        text.replace(at, key->size(), MASK);
      }
    }
    Config.Log(kind, text);
  }

  bool Start();
  void StartSession();
  void EndSession();
  bool ReadyForEvent();
  bool Queue(std::string_view event, const EventRecord& record);

  void Pump();
  bool StartNextJob();
  Outcome Apply(const HttpAnswer& answer);
  Outcome ApplyInit(const HttpAnswer& answer);
  Outcome ApplyBatch(const HttpAnswer& answer);
  void NoteNoAnswer(std::string_view what, const HttpAnswer& answer);
  void NoteAnswer();
};

// Opens the store, restores or creates the user id, sets up the worker and begins a session, in
// that order. A failure before Started is set leaves the client unstarted, and a later call runs
// through the steps again.
bool AnalyticsClient::Impl::Start() {
  if (Started) return true;

  if (Config.DataDirectory.empty()) {
    Log(LogKind::Error, "analytics: no data directory is set; no events are recorded");
    return false;
  }
  // The error is not looked at because a directory that could not be made shows up as a failed
  // Open below.
  std::error_code ignored;
  std::filesystem::create_directories(Config.DataDirectory, ignored);
  switch (Store.Open(Config.DataDirectory / Config.DatabaseFileName)) {
    case EventStore::OpenResult::Opened:
      break;
    case EventStore::OpenResult::Replaced:
      Log(LogKind::Warning,
          "analytics: the event queue was damaged and has been replaced (" + Store.LastError() + ")");
      break;
    case EventStore::OpenResult::Failed:
      Log(LogKind::Error, "analytics: " + Store.LastError() + "; no events are recorded");
      return false;
  }

  // Rows still in flight belong to an upload that never finished (the game quit or crashed during it).
  if (const int reset = Store.ResetInFlight(); reset > 0) {
    Log(LogKind::Info,
        "analytics: " + std::to_string(reset) + " events of an unfinished upload will be sent again");
  }

  std::optional<std::string> userId = Store.GetValue(KEY_USER_ID);
  // The id is made once and saved, so later launches with the same store report the same user.
  if (!userId || userId->empty()) {
    userId = MakeUuid();
    Store.SetValue(KEY_USER_ID, *userId);
  }
  Shared.UserId = std::move(*userId);
  Shared.SdkVersion = SDK_VERSION;
  Shared.OsVersion = Config.OsVersion.empty() ? DetectOsVersion() : Config.OsVersion;
  Shared.Manufacturer = Config.Manufacturer;
  Shared.Device = Config.Device;
  Shared.Platform = Config.Platform;
  Shared.Build = Config.Build;

  // Without both keys there is no worker, and Pump returns at once while events still collect in
  // the store.
  if (!Config.GameKey.empty() && !Config.SecretKey.empty()) {
    InitUrl = Config.BaseUrl + "/v2/" + Config.GameKey + "/init";
    EventsUrl = Config.BaseUrl + "/v2/" + Config.GameKey + "/events";
    Worker = std::make_unique<UploadWorker>(
        UploadWorker::Settings{Config.SecretKey, Config.ConnectTimeoutSeconds, Config.RequestTimeoutSeconds});
  } else {
    Log(LogKind::Info, "analytics: no game key and secret key are set; events are queued but not sent");
  }

  // Must be set before StartSession, which does nothing on a client that is not started.
  Started = true;
  NextUploadAt = Now();  // the init call goes out on the first tick
  StartSession();
  return true;
}

void AnalyticsClient::Impl::StartSession() {
  if (!Started) return;
  // Sessions do not overlap: a running one gets its end event before the number and id change.
  if (SessionActive) EndSession();

  int64_t sessionNum = 0;
  if (const std::optional<std::string> stored = Store.GetValue(KEY_SESSION_NUM)) {
    // Text that is not a number leaves sessionNum at 0. So a stored "7" gives session 8, while a
    // missing, unreadable or negative value gives 1.
    std::from_chars(stored->data(), stored->data() + stored->size(), sessionNum);
  }
  sessionNum = std::max<int64_t>(sessionNum, 0) + 1;
  Store.SetValue(KEY_SESSION_NUM, std::to_string(sessionNum));

  Shared.SessionId = MakeUuid();
  Shared.SessionNum = sessionNum;
  // The encoder needs the new id and number before the start event is encoded, or that event would
  // go out under the previous session.
  Encoder.SetSharedFields(Shared);
  SessionStart = Now();
  SessionActive = true;
  Queue(Encoder.EncodeSessionStart(ClientTs()), EventRecord{.Category = "user"});
}

void AnalyticsClient::Impl::EndSession() {
  if (!SessionActive) return;
  // A clock set back during the session would give a negative length, so it is held at 0.
  const int64_t length = std::max<int64_t>(Now() - SessionStart, 0);
  Queue(Encoder.EncodeSessionEnd(ClientTs(), length),
        EventRecord{.Category = "session_end", .LengthSeconds = length});
  SessionActive = false;
  // Asks for an upload without waiting for the interval. If a request is still out, Pump returns
  // early and the flag stays set until that answer has been handled.
  UploadNow = true;
  Pump();
}

bool AnalyticsClient::Impl::ReadyForEvent() {
  if (!Started) {
    Log(LogKind::Warning,
        "analytics: an event was added while the client is not started; it is not recorded");
    return false;
  }
  if (!SessionActive) StartSession();  // the player came back after EndSession
  return true;
}

// Inserts one encoded event and lets the store drop old ones to respect the limit. The drop
// warning appears once per client, since a full queue could otherwise log on every event. The sink
// hears only of events that were stored.
bool AnalyticsClient::Impl::Queue(std::string_view event, const EventRecord& record) {
  int64_t dropped = 0;
  if (!Store.Insert(event, Config.MaxQueuedEvents, dropped)) {
    Log(LogKind::Error, "analytics: " + Store.LastError());
    return false;
  }
  if (dropped > 0 && !QueueFullLogged) {
    QueueFullLogged = true;
    Log(LogKind::Warning, "analytics: the event queue holds its limit of " +
                              std::to_string(Config.MaxQueuedEvents) + " events; the oldest are dropped");
  }
  if (Config.EventSink) Config.EventSink(record);
  return true;
}

// Takes one step without waiting: handle an answer if one is there, then start at most one
// request. A backlog therefore normally leaves one batch per interval, unless UploadNow is set.
void AnalyticsClient::Impl::Pump() {
  if (!Worker) return;
  if (Job != Job::None) {
    std::optional<HttpAnswer> answer = Worker->TakeAnswer();
    if (!answer) return;  // still out
    Apply(*answer);
  }
  // Checked after Apply, because the answer just handled may be the one that refused the init
  // call.
  if (Refused) return;
  const int64_t now = Now();
  // With an interval of 20 and the next upload at 1020, a clock set back to 500 would stall
  // uploads for 520 seconds; the gap exceeds 20, so the upload is due now.
  if (NextUploadAt - now > Config.UploadIntervalSeconds) NextUploadAt = now;  // the clock was set back
  if (!UploadNow && now < NextUploadAt) return;
  UploadNow = false;
  // Moved on before the request starts, so a failed or empty attempt also waits a full interval
  // before the next.
  NextUploadAt = now + Config.UploadIntervalSeconds;
  StartNextJob();
}

// Submits the init call or a batch and returns false when there was nothing to submit. Callers
// make sure that a worker exists and no request is out, since Job and Batch describe a single
// request.
bool AnalyticsClient::Impl::StartNextJob() {
  if (!InitDone) {
    std::string body;
    JsonWriter json(body);
    json.BeginObject();
    json.Key("platform").String(Shared.Platform);
    json.Key("os_version").String(Shared.OsVersion);
    json.Key("sdk_version").String(Shared.SdkVersion);
    json.EndObject();
    Worker->Submit(InitUrl, std::move(body));
    Job = Job::Init;
    return true;
  }
  if (!Enabled || Store.Count() == 0) return false;

  std::string body;
  // The rows are remembered so that ApplyBatch can delete or release exactly those that were sent.
  Batch = Store.TakeBatch(Config.MaxBatchEvents, Config.MaxBatchBytes, body);
  if (Batch.Empty()) return false;
  Worker->Submit(EventsUrl, std::move(body));
  Job = Job::Batch;
  return true;
}

AnalyticsClient::Impl::Outcome AnalyticsClient::Impl::Apply(const HttpAnswer& answer) {
  // Job is cleared before the handler runs, so a new request can start afterwards; the copy still
  // tells which handler the answer belongs to.
  const auto finished = Job;
  Job = Job::None;
  return finished == Job::Init ? ApplyInit(answer) : ApplyBatch(answer);
}

AnalyticsClient::Impl::Outcome AnalyticsClient::Impl::ApplyInit(const HttpAnswer& answer) {
  if (!answer.Answered) {
    NoteNoAnswer("the init call", answer);  // tried again at the next interval
    return Outcome::NoAnswer;
  }
  NoteAnswer();
  if (answer.Status != 200) {
    // Nothing clears this flag, so sending stays off for the life of this client.
    Refused = true;
    Log(LogKind::Warning,
        "analytics: the init call was answered with status " + std::to_string(answer.Status) +
            "; events stay queued and nothing is sent until the next launch" + AnswerExcerpt(answer));
    return Outcome::Answered;
  }

  InitDone = true;
  // Parsing without exceptions: a malformed body gives a discarded value, which is not an object
  // and ends in the warning below. Sending then goes on with Enabled still true and an offset of
  // 0.
  const nlohmann::json reply = nlohmann::json::parse(answer.Body, nullptr, false);
  if (reply.is_object()) {
    if (const auto it = reply.find("enabled"); it != reply.end() && it->is_boolean())
      Enabled = it->get<bool>();
    if (const auto it = reply.find("server_ts"); it != reply.end() && it->is_number()) {
      // A server_ts of 5060 at local time 5000 gives 60, which ClientTs adds to later events.
      ClockOffset = it->get<int64_t>() - Now();
    }
  } else {
    Log(LogKind::Warning, "analytics: the init answer is not a JSON object; sending with the local clock");
  }
  if (Enabled) {
    // When called from Pump, the same call goes on to submit the first batch.
    UploadNow = true;  // the events queued so far go out right away
  } else {
    Log(LogKind::Info, "analytics: the collector has turned sending off for this game; events stay queued");
  }
  return Outcome::Answered;
}

AnalyticsClient::Impl::Outcome AnalyticsClient::Impl::ApplyBatch(const HttpAnswer& answer) {
  const StoredBatch sent = Batch;
  Batch = {};
  if (!answer.Answered) {
    // With no answer the rows return to the queue and go out with a later request.
    Store.Release(sent);
    NoteNoAnswer("an upload", answer);
    return Outcome::NoAnswer;
  }
  NoteAnswer();
  // Any status removes the rows, even a refusal; otherwise a batch the collector rejects would be
  // sent again and again and hold up the events behind it.
  Store.Delete(sent);
  if (answer.Status != 200 && answer.Status != 204) {
    Log(LogKind::Warning, "analytics: the collector refused a batch of " + std::to_string(sent.Count) +
                              " events with status " + std::to_string(answer.Status) + "; they are dropped" +
                              AnswerExcerpt(answer));
  }
  return Outcome::Answered;
}

void AnalyticsClient::Impl::NoteNoAnswer(std::string_view what, const HttpAnswer& answer) {
  // One warning per outage, however many retries fail; NoteAnswer resets the flag when a request
  // gets through.
  if (Offline) return;
  Offline = true;
  Log(LogKind::Warning, "analytics: " + std::string(what) + " got no answer (" + answer.Error +
                            "); the events stay queued and are sent later");
}

void AnalyticsClient::Impl::NoteAnswer() {
  if (!Offline) return;
  Offline = false;
  Log(LogKind::Info, "analytics: the collector answers again");
}

AnalyticsClient::AnalyticsClient(AnalyticsConfig config) : _impl(std::make_unique<Impl>(std::move(config))) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
AnalyticsClient::~AnalyticsClient() = default;

bool AnalyticsClient::Start() {
  return _impl->Start();
}

void AnalyticsClient::StartSession() {
  if (!_impl->Started) {
    _impl->Log(LogKind::Warning, "analytics: StartSession before Start is ignored");
    return;
  }
  _impl->StartSession();
}

void AnalyticsClient::EndSession() {
  _impl->EndSession();
}

void AnalyticsClient::Tick() {
  if (_impl->Started) _impl->Pump();
}

// Waits for the request that is out and starts no other. True means nothing is pending any more,
// not that the upload succeeded; on a timeout the request stays out and a later Tick can collect
// its answer.
bool AnalyticsClient::WaitForUpload(std::chrono::milliseconds timeout) {
  Impl& impl = *_impl;
  if (!impl.Worker || impl.Job == Impl::Job::None) return true;
  const std::optional<HttpAnswer> answer =
      impl.Worker->WaitAnswer(std::chrono::steady_clock::now() + timeout);
  if (!answer) return false;
  impl.Apply(*answer);
  return true;
}

// Sends everything queued without regard to the interval, with one deadline shared by all
// requests. With 1200 small events, a limit of 500 and no init answer yet, it makes the init call
// and then sends 500, 500 and 200. True means the queue is empty and sending is enabled.
bool AnalyticsClient::Flush(std::chrono::milliseconds timeout) {
  Impl& impl = *_impl;
  if (!impl.Started || !impl.Worker) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (impl.Job != Impl::Job::None) {
      const std::optional<HttpAnswer> answer = impl.Worker->WaitAnswer(deadline);
      if (!answer) return false;
      if (impl.Apply(*answer) == Impl::Outcome::NoAnswer) return false;
      continue;
    }
    // InitDone is still false after a refusal, so without this check StartNextJob would repeat the
    // init call.
    if (impl.Refused) return false;
    // Every answer deletes the batch's rows, so this ends: with an empty queue, or with sending turned off.
    if (!impl.StartNextJob()) return impl.Enabled && impl.Store.Count() == 0;
  }
}

bool AnalyticsClient::AddProgressionEvent(ProgressionStatus status, std::string_view part1,
                                          std::string_view part2, std::string_view part3,
                                          std::optional<int64_t> score) {
  Impl& impl = *_impl;
  if (!impl.ReadyForEvent()) return false;
  // The id is built in the shared buffer, which the next progression event overwrites.
  if (!BuildProgressionId(status, part1, part2, part3, impl.ProgressionId)) {
    impl.Log(LogKind::Warning,
             "analytics: progression event with an invalid id not queued: " + std::string(ToString(status)) +
                 ":" + std::string(part1) + ":" + std::string(part2) + ":" + std::string(part3));
    return false;
  }
  // The collector takes a score only with the outcome of an attempt.
  const std::optional<int64_t> sentScore = status == ProgressionStatus::Start ? std::nullopt : score;
  return impl.Queue(
      impl.Encoder.EncodeProgression(impl.ProgressionId, impl.ClientTs(), sentScore),
      EventRecord{.Category = "progression", .EventId = impl.ProgressionId, .Score = sentScore});
}

bool AnalyticsClient::AddDesignEvent(std::string_view eventId, std::optional<double> value) {
  Impl& impl = *_impl;
  if (!impl.ReadyForEvent()) return false;
  if (!IsValidDesignId(eventId)) {
    impl.Log(LogKind::Warning,
             "analytics: design event with an invalid id not queued: " + std::string(eventId));
    return false;
  }
  // JSON has no form for infinity or NaN, so such a value is turned away before encoding.
  if (value && !std::isfinite(*value)) {
    impl.Log(LogKind::Warning,
             "analytics: design event " + std::string(eventId) + " has no finite value; not queued");
    return false;
  }
  return impl.Queue(impl.Encoder.EncodeDesign(eventId, impl.ClientTs(), value),
                    EventRecord{.Category = "design", .EventId = eventId, .Value = value});
}

bool AnalyticsClient::IsStarted() const {
  return _impl->Started;
}
bool AnalyticsClient::IsSessionActive() const {
  return _impl->SessionActive;
}
// Already true before the init call is answered, as sending counts as enabled until the collector
// says otherwise.
bool AnalyticsClient::IsSendingEnabled() const {
  return _impl->Worker && !_impl->Refused && _impl->Enabled;
}
const std::string& AnalyticsClient::UserId() const {
  return _impl->Shared.UserId;
}
const std::string& AnalyticsClient::SessionId() const {
  return _impl->Shared.SessionId;
}
int64_t AnalyticsClient::SessionNum() const {
  return _impl->Started ? _impl->Shared.SessionNum : 0;
}
int64_t AnalyticsClient::QueuedEventCount() const {
  return _impl->Store.Count();
}
int64_t AnalyticsClient::ClockOffsetSeconds() const {
  return _impl->ClockOffset;
}

}  // namespace Engine::Analytics
