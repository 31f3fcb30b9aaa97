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

int64_t SystemSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

AnalyticsConfig Sanitized(AnalyticsConfig config) {
  config.UploadIntervalSeconds = std::max<int64_t>(config.UploadIntervalSeconds, 0);
  config.MaxQueuedEvents = std::max<int64_t>(config.MaxQueuedEvents, 1);
  config.MaxBatchEvents = std::clamp(config.MaxBatchEvents, 1, COLLECTOR_MAX_BATCH_EVENTS);
  config.MaxBatchBytes = std::clamp(config.MaxBatchBytes, MIN_BATCH_BYTES, COLLECTOR_MAX_BODY_BYTES);
  while (!config.BaseUrl.empty() && config.BaseUrl.back() == '/')
    config.BaseUrl.pop_back();
  if (config.Device.size() > MAX_DEVICE_LENGTH) config.Device.resize(MAX_DEVICE_LENGTH);
  if (config.Device.empty()) config.Device = "unknown";
  return config;
}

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
  enum class Outcome { Answered, NoAnswer };

  explicit Impl(AnalyticsConfig configuration) : config(Sanitized(std::move(configuration))) {
    progressionId.reserve(MAX_PROGRESSION_ID_LENGTH);
  }

  const AnalyticsConfig config;
  EventStore store;
  EventEncoder encoder;
  SharedFields shared;
  std::string progressionId;  // reused for every progression id
  std::string initUrl;
  std::string eventsUrl;
  std::unique_ptr<UploadWorker> worker;  // only when both keys are given; destroyed before the store

  bool started = false;
  bool sessionActive = false;
  bool initDone = false;
  bool enabled = true;     // the init answer's "enabled"
  bool refused = false;    // the init call got an error status: nothing is sent until the next launch
  bool offline = false;    // the last request got no answer; logged once until one gets through
  bool uploadNow = false;  // hand over the next request without waiting for the interval
  bool queueFullLogged = false;
  int64_t sessionStart = 0;  // local clock, seconds
  int64_t clockOffset = 0;   // server_ts minus the local clock
  int64_t nextUploadAt = 0;  // local clock, seconds
  Job job = Job::None;
  StoredBatch batch;  // the rows of the request that is out

  int64_t Now() const { return config.Clock ? config.Clock() : SystemSeconds(); }
  int64_t ClientTs() const { return Now() + clockOffset; }

  // Every message goes through here, and a key that slipped into one is blanked.
  void Log(LogKind kind, std::string_view message) const {
    if (!config.Log) return;
    std::string text(message);
    for (const std::string* key : {&config.GameKey, &config.SecretKey}) {
      if (key->empty()) continue;
      constexpr std::string_view MASK = "[key]";
      for (size_t at = text.find(*key); at != std::string::npos; at = text.find(*key, at + MASK.size())) {
        text.replace(at, key->size(), MASK);
      }
    }
    config.Log(kind, text);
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

bool AnalyticsClient::Impl::Start() {
  if (started) return true;

  if (config.DataDirectory.empty()) {
    Log(LogKind::Error, "analytics: no data directory is set; no events are recorded");
    return false;
  }
  std::error_code ignored;
  std::filesystem::create_directories(config.DataDirectory, ignored);
  switch (store.Open(config.DataDirectory / config.DatabaseFileName)) {
    case EventStore::OpenResult::Opened:
      break;
    case EventStore::OpenResult::Replaced:
      Log(LogKind::Warning,
          "analytics: the event queue was damaged and has been replaced (" + store.LastError() + ")");
      break;
    case EventStore::OpenResult::Failed:
      Log(LogKind::Error, "analytics: " + store.LastError() + "; no events are recorded");
      return false;
  }

  // Rows still in flight belong to an upload that never finished (the game quit or crashed during it).
  if (const int reset = store.ResetInFlight(); reset > 0) {
    Log(LogKind::Info,
        "analytics: " + std::to_string(reset) + " events of an unfinished upload will be sent again");
  }

  std::optional<std::string> userId = store.GetValue(KEY_USER_ID);
  if (!userId || userId->empty()) {
    userId = MakeUuid();
    store.SetValue(KEY_USER_ID, *userId);
  }
  shared.UserId = std::move(*userId);
  shared.SdkVersion = SDK_VERSION;
  shared.OsVersion = config.OsVersion.empty() ? DetectOsVersion() : config.OsVersion;
  shared.Manufacturer = config.Manufacturer;
  shared.Device = config.Device;
  shared.Platform = config.Platform;
  shared.Build = config.Build;

  if (!config.GameKey.empty() && !config.SecretKey.empty()) {
    initUrl = config.BaseUrl + "/v2/" + config.GameKey + "/init";
    eventsUrl = config.BaseUrl + "/v2/" + config.GameKey + "/events";
    worker = std::make_unique<UploadWorker>(
        UploadWorker::Settings{config.SecretKey, config.ConnectTimeoutSeconds, config.RequestTimeoutSeconds});
  } else {
    Log(LogKind::Info, "analytics: no game key and secret key are set; events are queued but not sent");
  }

  started = true;
  nextUploadAt = Now();  // the init call goes out on the first tick
  StartSession();
  return true;
}

void AnalyticsClient::Impl::StartSession() {
  if (!started) return;
  if (sessionActive) EndSession();

  int64_t sessionNum = 0;
  if (const std::optional<std::string> stored = store.GetValue(KEY_SESSION_NUM)) {
    std::from_chars(stored->data(), stored->data() + stored->size(), sessionNum);
  }
  sessionNum = std::max<int64_t>(sessionNum, 0) + 1;
  store.SetValue(KEY_SESSION_NUM, std::to_string(sessionNum));

  shared.SessionId = MakeUuid();
  shared.SessionNum = sessionNum;
  encoder.SetSharedFields(shared);
  sessionStart = Now();
  sessionActive = true;
  Queue(encoder.EncodeSessionStart(ClientTs()), EventRecord{.Category = "user"});
}

void AnalyticsClient::Impl::EndSession() {
  if (!sessionActive) return;
  const int64_t length = std::max<int64_t>(Now() - sessionStart, 0);
  Queue(encoder.EncodeSessionEnd(ClientTs(), length),
        EventRecord{.Category = "session_end", .LengthSeconds = length});
  sessionActive = false;
  uploadNow = true;
  Pump();
}

bool AnalyticsClient::Impl::ReadyForEvent() {
  if (!started) {
    Log(LogKind::Warning,
        "analytics: an event was added while the client is not started; it is not recorded");
    return false;
  }
  if (!sessionActive) StartSession();  // the player came back after EndSession
  return true;
}

bool AnalyticsClient::Impl::Queue(std::string_view event, const EventRecord& record) {
  int64_t dropped = 0;
  if (!store.Insert(event, config.MaxQueuedEvents, dropped)) {
    Log(LogKind::Error, "analytics: " + store.LastError());
    return false;
  }
  if (dropped > 0 && !queueFullLogged) {
    queueFullLogged = true;
    Log(LogKind::Warning, "analytics: the event queue holds its limit of " +
                              std::to_string(config.MaxQueuedEvents) + " events; the oldest are dropped");
  }
  if (config.EventSink) config.EventSink(record);
  return true;
}

void AnalyticsClient::Impl::Pump() {
  if (!worker) return;
  if (job != Job::None) {
    std::optional<HttpAnswer> answer = worker->TakeAnswer();
    if (!answer) return;  // still out
    Apply(*answer);
  }
  if (refused) return;
  const int64_t now = Now();
  if (nextUploadAt - now > config.UploadIntervalSeconds) nextUploadAt = now;  // the clock was set back
  if (!uploadNow && now < nextUploadAt) return;
  uploadNow = false;
  nextUploadAt = now + config.UploadIntervalSeconds;
  StartNextJob();
}

bool AnalyticsClient::Impl::StartNextJob() {
  if (!initDone) {
    std::string body;
    JsonWriter json(body);
    json.BeginObject();
    json.Key("platform").String(shared.Platform);
    json.Key("os_version").String(shared.OsVersion);
    json.Key("sdk_version").String(shared.SdkVersion);
    json.EndObject();
    worker->Submit(initUrl, std::move(body));
    job = Job::Init;
    return true;
  }
  if (!enabled || store.Count() == 0) return false;

  std::string body;
  batch = store.TakeBatch(config.MaxBatchEvents, config.MaxBatchBytes, body);
  if (batch.Empty()) return false;
  worker->Submit(eventsUrl, std::move(body));
  job = Job::Batch;
  return true;
}

AnalyticsClient::Impl::Outcome AnalyticsClient::Impl::Apply(const HttpAnswer& answer) {
  const auto finished = job;
  job = Job::None;
  return finished == Job::Init ? ApplyInit(answer) : ApplyBatch(answer);
}

AnalyticsClient::Impl::Outcome AnalyticsClient::Impl::ApplyInit(const HttpAnswer& answer) {
  if (!answer.Answered) {
    NoteNoAnswer("the init call", answer);  // tried again at the next interval
    return Outcome::NoAnswer;
  }
  NoteAnswer();
  if (answer.Status != 200) {
    refused = true;
    Log(LogKind::Warning,
        "analytics: the init call was answered with status " + std::to_string(answer.Status) +
            "; events stay queued and nothing is sent until the next launch" + AnswerExcerpt(answer));
    return Outcome::Answered;
  }

  initDone = true;
  const nlohmann::json reply = nlohmann::json::parse(answer.Body, nullptr, false);
  if (reply.is_object()) {
    if (const auto it = reply.find("enabled"); it != reply.end() && it->is_boolean())
      enabled = it->get<bool>();
    if (const auto it = reply.find("server_ts"); it != reply.end() && it->is_number()) {
      clockOffset = it->get<int64_t>() - Now();
    }
  } else {
    Log(LogKind::Warning, "analytics: the init answer is not a JSON object; sending with the local clock");
  }
  if (enabled) {
    uploadNow = true;  // the events queued so far go out right away
  } else {
    Log(LogKind::Info, "analytics: the collector has turned sending off for this game; events stay queued");
  }
  return Outcome::Answered;
}

AnalyticsClient::Impl::Outcome AnalyticsClient::Impl::ApplyBatch(const HttpAnswer& answer) {
  const StoredBatch sent = batch;
  batch = {};
  if (!answer.Answered) {
    store.Release(sent);
    NoteNoAnswer("an upload", answer);
    return Outcome::NoAnswer;
  }
  NoteAnswer();
  store.Delete(sent);
  if (answer.Status != 200 && answer.Status != 204) {
    Log(LogKind::Warning, "analytics: the collector refused a batch of " + std::to_string(sent.Count) +
                              " events with status " + std::to_string(answer.Status) + "; they are dropped" +
                              AnswerExcerpt(answer));
  }
  return Outcome::Answered;
}

void AnalyticsClient::Impl::NoteNoAnswer(std::string_view what, const HttpAnswer& answer) {
  if (offline) return;
  offline = true;
  Log(LogKind::Warning, "analytics: " + std::string(what) + " got no answer (" + answer.Error +
                            "); the events stay queued and are sent later");
}

void AnalyticsClient::Impl::NoteAnswer() {
  if (!offline) return;
  offline = false;
  Log(LogKind::Info, "analytics: the collector answers again");
}

AnalyticsClient::AnalyticsClient(AnalyticsConfig config) : _impl(std::make_unique<Impl>(std::move(config))) {}

AnalyticsClient::~AnalyticsClient() = default;

bool AnalyticsClient::Start() {
  return _impl->Start();
}

void AnalyticsClient::StartSession() {
  if (!_impl->started) {
    _impl->Log(LogKind::Warning, "analytics: StartSession before Start is ignored");
    return;
  }
  _impl->StartSession();
}

void AnalyticsClient::EndSession() {
  _impl->EndSession();
}

void AnalyticsClient::Tick() {
  if (_impl->started) _impl->Pump();
}

bool AnalyticsClient::WaitForUpload(std::chrono::milliseconds timeout) {
  Impl& impl = *_impl;
  if (!impl.worker || impl.job == Impl::Job::None) return true;
  const std::optional<HttpAnswer> answer =
      impl.worker->WaitAnswer(std::chrono::steady_clock::now() + timeout);
  if (!answer) return false;
  impl.Apply(*answer);
  return true;
}

bool AnalyticsClient::Flush(std::chrono::milliseconds timeout) {
  Impl& impl = *_impl;
  if (!impl.started || !impl.worker) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (impl.job != Impl::Job::None) {
      const std::optional<HttpAnswer> answer = impl.worker->WaitAnswer(deadline);
      if (!answer) return false;
      if (impl.Apply(*answer) == Impl::Outcome::NoAnswer) return false;
      continue;
    }
    if (impl.refused) return false;
    // Every answer deletes the batch's rows, so this ends: with an empty queue, or with sending turned off.
    if (!impl.StartNextJob()) return impl.enabled && impl.store.Count() == 0;
  }
}

bool AnalyticsClient::AddProgressionEvent(ProgressionStatus status, std::string_view part1,
                                          std::string_view part2, std::string_view part3,
                                          std::optional<int64_t> score) {
  Impl& impl = *_impl;
  if (!impl.ReadyForEvent()) return false;
  if (!BuildProgressionId(status, part1, part2, part3, impl.progressionId)) {
    impl.Log(LogKind::Warning,
             "analytics: progression event with an invalid id not queued: " + std::string(ToString(status)) +
                 ":" + std::string(part1) + ":" + std::string(part2) + ":" + std::string(part3));
    return false;
  }
  // The collector takes a score only with the outcome of an attempt.
  const std::optional<int64_t> sentScore = status == ProgressionStatus::Start ? std::nullopt : score;
  return impl.Queue(
      impl.encoder.EncodeProgression(impl.progressionId, impl.ClientTs(), sentScore),
      EventRecord{.Category = "progression", .EventId = impl.progressionId, .Score = sentScore});
}

bool AnalyticsClient::AddDesignEvent(std::string_view eventId, std::optional<double> value) {
  Impl& impl = *_impl;
  if (!impl.ReadyForEvent()) return false;
  if (!IsValidDesignId(eventId)) {
    impl.Log(LogKind::Warning,
             "analytics: design event with an invalid id not queued: " + std::string(eventId));
    return false;
  }
  if (value && !std::isfinite(*value)) {
    impl.Log(LogKind::Warning,
             "analytics: design event " + std::string(eventId) + " has no finite value; not queued");
    return false;
  }
  return impl.Queue(impl.encoder.EncodeDesign(eventId, impl.ClientTs(), value),
                    EventRecord{.Category = "design", .EventId = eventId, .Value = value});
}

bool AnalyticsClient::IsStarted() const {
  return _impl->started;
}
bool AnalyticsClient::IsSessionActive() const {
  return _impl->sessionActive;
}
bool AnalyticsClient::IsSendingEnabled() const {
  return _impl->worker && !_impl->refused && _impl->enabled;
}
const std::string& AnalyticsClient::UserId() const {
  return _impl->shared.UserId;
}
const std::string& AnalyticsClient::SessionId() const {
  return _impl->shared.SessionId;
}
int64_t AnalyticsClient::SessionNum() const {
  return _impl->started ? _impl->shared.SessionNum : 0;
}
int64_t AnalyticsClient::QueuedEventCount() const {
  return _impl->store.Count();
}
int64_t AnalyticsClient::ClockOffsetSeconds() const {
  return _impl->clockOffset;
}

}  // namespace Engine::Analytics
