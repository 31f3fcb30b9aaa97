/*
 * Hands each game event to two places: the trace, which gets its line even when there is no
 * client, and the analytics client, which exists once Initialize has started one. Initialize
 * gathers keys, version and a log bridge into a config and discards a client that fails to start.
 * Tick then drives the uploads, and the destructor closes the session. The social client at the
 * end is separate and shares only the trace type and the access through the world.
 */
#include "platform/services/AnalyticsService.h"

#include <cstdlib>

#include "platform/loop/World.h"
#include "platform/services/Log.h"
#include "platform/services/Trace.h"
#include "platform/services/analytics/AnalyticsClient.h"
#include "platform/services/analytics/EventId.h"
#include "platform/storage/Settings.h"

namespace Engine {

namespace {
// A variable that is set but empty counts as not set, so the settings store still gets its turn;
// with neither, the result is empty.
std::string FromEnvironmentOrSettings(const char* variable, const Settings& settings, const char* key) {
  if (const char* v = std::getenv(variable); v && *v) return v;
  return settings.GetString(key, "");
}

Analytics::ProgressionStatus ToClient(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start:
      return Analytics::ProgressionStatus::Start;
    case ProgressionStatus::Fail:
      return Analytics::ProgressionStatus::Fail;
    case ProgressionStatus::Complete:
      return Analytics::ProgressionStatus::Complete;
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return Analytics::ProgressionStatus::Start;
}

}  // namespace

AnalyticsService::AnalyticsService(Settings& settings, Trace& trace) : _settings(settings), _trace(trace) {
  _id.reserve(128);
}

AnalyticsService::~AnalyticsService() {
  if (!_client) return;
  // Tracing comes first, so the line is written before the flush below can wait up to two seconds.
  _trace.Write("analytics", {{"category", "session_end"}, {"id", "session_end"}});
  _client->EndSession();
  if (_sending) _client->Flush(std::chrono::milliseconds(2000));
}

AnalyticsService& AnalyticsService::Current() {
  return World::Current().GetAnalytics();
}

bool AnalyticsService::Initialize(const std::string& dataDirectory) {
  if (_client) return true;
  Analytics::AnalyticsConfig config;
  config.DataDirectory = dataDirectory;
  config.GameKey = FromEnvironmentOrSettings("KELGAME_ANALYTICS_GAME_KEY", _settings, GAME_KEY_SETTING);
  config.SecretKey = FromEnvironmentOrSettings("KELGAME_ANALYTICS_SECRET_KEY", _settings, SECRET_KEY_SETTING);
  if (const char* url = std::getenv("KELGAME_ANALYTICS_URL"); url && *url) config.BaseUrl = url;
  config.Build = Application::Version();
  config.Log = [](Analytics::LogKind kind, std::string_view message) {
    switch (kind) {
      case Analytics::LogKind::Info:
        Log::Info(message);
        break;
      case Analytics::LogKind::Warning:
        Log::Warning(message);
        break;
      case Analytics::LogKind::Error:
        Log::Error(message);
        break;
    }
  };
  // Must be read before the config is moved into the client on the next line.
  _sending = !config.GameKey.empty() && !config.SecretKey.empty();
  auto client = std::make_unique<Analytics::AnalyticsClient>(std::move(config));
  if (!client->Start()) return false;
  // Kept only after a successful start, so a failed call leaves no client and a later call tries
  // again.
  _client = std::move(client);
  _trace.Write("analytics", {{"category", "user"}, {"id", "session_start"}});
  return true;
}

void AnalyticsService::AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                           std::string_view progression02, std::optional<int> score) {
  // Builds ids such as "Complete:w1:l2", or "Complete:w1" when the second part is empty. The trace
  // field only views this buffer, so it must stay unchanged until Write returns.
  _id.assign(Analytics::ToString(ToClient(status)));
  _id.append(":").append(progression01);
  if (!progression02.empty()) _id.append(":").append(progression02);
  if (score) {
    _trace.Write("analytics", {{"category", "progression"}, {"id", _id}, {"score", *score}});
  } else {
    _trace.Write("analytics", {{"category", "progression"}, {"id", _id}});
  }
  if (!_client) return;
  _client->AddProgressionEvent(ToClient(status), progression01, progression02, {},
                               score ? std::optional<int64_t>(*score) : std::nullopt);
}

void AnalyticsService::AddDesignEvent(std::string_view eventId, std::optional<double> value) {
  if (value) {
    _trace.Write("analytics", {{"category", "design"}, {"id", eventId}, {"value", *value}});
  } else {
    _trace.Write("analytics", {{"category", "design"}, {"id", eventId}});
  }
  if (_client) _client->AddDesignEvent(eventId, value);
}

void AnalyticsService::Tick() {
  if (_client) _client->Tick();
}

SocialClient& SocialClient::Current() {
  return World::Current().GetSocial();
}

void SocialClient::Init(InitComplete onInitComplete, GameShown onHideApp) {
  _initialized = true;
  // The flag and the hook are in place before the callback runs, so the callback may already ask
  // IsInitialized or cause a HideApp.
  _onHideApp = std::move(onHideApp);
  if (onInitComplete) onInitComplete();
}

void SocialClient::HideApp(bool isGameShown) {
  if (_onHideApp) _onHideApp(isGameShown);
}

void SocialClient::ActivateApp() {
  _trace.Write("social", {{"action", "activate"}});
}

}  // namespace Engine
