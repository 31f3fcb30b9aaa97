#pragma once
// The game's reach to the analytics service: a session per run and the events handed over,
// queued durably in the data directory and uploaded in batches when keys are configured. Keys come
// from the environment (KELGAME_ANALYTICS_GAME_KEY, KELGAME_ANALYTICS_SECRET_KEY) or the settings
// store ("AnalyticsGameKey", "AnalyticsSecretKey"), never from the code, and are never logged.
// KELGAME_ANALYTICS_URL replaces the collector's address. Every event handed over also goes to the
// trace: {"ev": "analytics", "category": ..., "id": ..., "score": ...}.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

namespace Analytics {
class AnalyticsClient;
}

class Settings;
class Trace;

enum class ProgressionStatus { Start, Fail, Complete };

class AnalyticsService {
 public:
  static constexpr const char* GAME_KEY_SETTING = "AnalyticsGameKey";
  static constexpr const char* SECRET_KEY_SETTING = "AnalyticsSecretKey";

  AnalyticsService(Settings& settings, Trace& trace);
  ~AnalyticsService();  // ends the session and tries, briefly, to send what is queued
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  static AnalyticsService& Current();

  // Opens the queue and starts the session (its start event first). Safe to call again. False when the
  // queue could not be opened: events of this run are then traced but not kept; the caller reports it.
  bool Initialize(const std::string& dataDirectory);
  bool Initialized() const { return _client != nullptr; }
  bool SendingConfigured() const { return _sending; }

  void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                           std::string_view progression02 = {}, std::optional<int> score = std::nullopt);
  void AddDesignEvent(std::string_view eventId, std::optional<double> value = std::nullopt);

  void Tick();  // once per frame; never waits for the network

 private:
  Settings& _settings;
  Trace& _trace;
  std::unique_ptr<Analytics::AnalyticsClient> _client;
  bool _sending = false;
  std::string _id;  // reused for the trace's progression ids
};

// The social client (a Facebook-style SDK). The desktop has none: it is initialised at once and
// activating the app goes to the trace as {"ev": "social", "action": "activate"}. Where an SDK shows its
// own interface over the game, its glue reports that through HideApp.
class SocialClient {
 public:
  using InitComplete = std::function<void()>;
  using GameShown = std::function<void(bool isGameShown)>;

  explicit SocialClient(Trace& trace) : _trace(trace) {}
  static SocialClient& Current();

  bool IsInitialized() const { return _initialized; }
  // Keeps onHideApp for HideApp, then reports the end of initialisation through onInitComplete.
  void Init(InitComplete onInitComplete, GameShown onHideApp);
  void ActivateApp();
  // The client's interface covered the game (false) or went away (true); goes to Init's onHideApp.
  void HideApp(bool isGameShown);

 private:
  Trace& _trace;
  GameShown _onHideApp;
  bool _initialized = false;
};

}  // namespace Engine
