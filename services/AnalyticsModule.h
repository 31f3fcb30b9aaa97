#pragma once
// The one place through which the game reports what players do: level progression, shop
// transactions, unlocked content and other custom events become events of the analytics service.
// It starts the social client at start-up, and offers typed getters for remotely configured
// values (nothing fills them in this game, so every getter returns the caller's default).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ITemplateModule.h"
#include "platform/object/Component.h"

namespace Engine {
enum class ProgressionStatus;
}

namespace KelTemplateNamespace {

class AnalyticsModule : public Engine::Component, public ITemplateModule {
 public:
  enum class CheckpointState { First = 0, Middle = 1, Last = 2 };

  // A stage inside a level. The state travels with the record but is part of no event.
  struct Checkpoint {
    int Index = 0;
    CheckpointState State = CheckpointState::First;

    static Checkpoint First(int index) { return Checkpoint(index, CheckpointState::First); }
    static Checkpoint Middle(int index) { return Checkpoint(index, CheckpointState::Middle); }
    static Checkpoint Last(int index) { return Checkpoint(index, CheckpointState::Last); }

   private:
    Checkpoint(int i, CheckpointState s) : Index(i), State(s) {}
  };

  // Which level an event is about. An int or a string converts to one implicitly.
  struct Progression {
    int Level = 0;
    std::optional<std::string> LevelName;  // wins over `level` when set and not empty
    AnalyticsModule::Checkpoint Checkpoint = AnalyticsModule::Checkpoint::First(0);
    bool HasCheckpoint = false;
    int Score = -1;
    bool HasScore = false;

    Progression(int lvl) : Level(lvl) {}                           // NOLINT(google-explicit-constructor)
    Progression(std::string lvl) : LevelName(std::move(lvl)) {}    // NOLINT(google-explicit-constructor)
    Progression(const char* lvl) : LevelName(std::string(lvl)) {}  // NOLINT(google-explicit-constructor)
    Progression(int lvl, int scr) : Level(lvl), Score(scr), HasScore(true) {}
    Progression(std::string lvl, int scr) : LevelName(std::move(lvl)), Score(scr), HasScore(true) {}
    Progression(int lvl, AnalyticsModule::Checkpoint cp) : Level(lvl), Checkpoint(cp), HasCheckpoint(true) {}
    Progression(std::string lvl, AnalyticsModule::Checkpoint cp)
        : LevelName(std::move(lvl)), Checkpoint(cp), HasCheckpoint(true) {}
    Progression(int lvl, AnalyticsModule::Checkpoint cp, int scr)
        : Level(lvl), Checkpoint(cp), HasCheckpoint(true), Score(scr), HasScore(true) {}
    Progression(std::string lvl, AnalyticsModule::Checkpoint cp, int scr)
        : LevelName(std::move(lvl)), Checkpoint(cp), HasCheckpoint(true), Score(scr), HasScore(true) {}
  };

  enum class ValueType { String = 0, Double = 1, Integer = 2 };

  // One named value attached to a custom event.
  struct Parameter {
    std::string Name;
    AnalyticsModule::ValueType ValueType = AnalyticsModule::ValueType::String;
    std::optional<std::string> ValueString;
    double ValueDouble = 0;
    int ValueInt = 0;

    Parameter(std::string n, std::string value)
        : Name(std::move(n)), ValueType(ValueType::String), ValueString(std::move(value)) {}
    Parameter(std::string n, const char* value) : Parameter(std::move(n), std::string(value)) {}
    Parameter(std::string n, double value)
        : Name(std::move(n)), ValueType(ValueType::Double), ValueDouble(value) {}
    Parameter(std::string n, int value)
        : Name(std::move(n)), ValueType(ValueType::Integer), ValueInt(value) {}
  };
  using Parameters = std::vector<Parameter>;

  enum class OnlineStatus { Pending = 0, Failure = 1, Success = 2 };

  // A remote value as a configuration source would store it; monostate is a stored none.
  using RemoteValue = std::variant<std::monostate, std::string, int, float, bool>;

  // which outside services this build serves: read-only properties
  static constexpr bool FacebookSDKEnabled() { return true; }
  static constexpr bool GameAnalyticsSDKEnabled() { return true; }
  static constexpr bool FirebaseSDKEnabled() { return false; }
  static constexpr bool OrvaneSDKEnabled() { return false; }
  static constexpr bool QexSDKEnabled() { return false; }
  static constexpr bool TalvonSDKEnabled() { return false; }

  // Called once by the template root at the end of its start-up.
  void Initialize();
  void OnTemplateCreated() override { Initialize(); }
  OnlineStatus RemoteDataStatus() const { return _remoteDataStatus; }
  bool Initialized() const { return _initialized; }

  // progression
  void LevelStartedEvent(const Progression& progression);
  void LevelCompletedEvent(const Progression& progression);
  void LevelFailedEvent(const Progression& progression);
  void LevelSkippedEvent(const Progression& progression);  // reported as completed

  // design events; the level and the amounts are accepted but not sent
  void CustomEvent(const std::string& eventName, int level, const Parameters& parameters = {});
  void TutorialCompletedEvent(int step, const Parameters& parameters = {});
  void TutorialCompletedEvent(const std::string& step, const Parameters& parameters = {});
  void ContentUnlockedEvent(const std::string& content, int numberOfUnlocks, int level,
                            const Parameters& parameters = {});
  void TransactionEvent(const std::string& source, const std::string& currencyType, int level,
                        int64_t transactionAmount, int64_t finalCurrency, const std::string& eventName,
                        const std::optional<std::string>& unlockedItemID);
  void UpgradePurchasedEvent(const std::string& upgrade, int upgradeLevel, int level,
                             const std::string& currencyType, int64_t cost, int64_t finalCurrency);

  // remote values
  std::string GetRemoteStringValue(const std::string& key, const std::string& defaultValue) const;
  int GetRemoteIntValue(const std::string& key, int defaultValue) const;
  float GetRemoteFloatValue(const std::string& key, float defaultValue) const;
  bool GetRemoteBoolValue(const std::string& key, bool defaultValue) const;
  // Where a remote configuration source puts what it fetched.
  void SetRemoteValue(const std::string& key, RemoteValue value) { remoteData[key] = std::move(value); }

  static void RegisterType();

 private:
  void SendProgression(Engine::ProgressionStatus status, const Progression& progression);
  void SendCustom(const std::string& eventName, const Parameters& parameters, bool sendTalvonEvent);
  void SendTransaction(const std::string& source, const std::string& currencyType,
                       const std::string& eventName, const std::optional<std::string>& unlockedItemID,
                       bool sendTalvonEvent);
  void OnSocialInitComplete();

  OnlineStatus _remoteDataStatus = OnlineStatus::Pending;
  std::string gameAnalyticsParams;  // reused for every design event id
  std::map<std::string, RemoteValue> remoteData;
  bool _initialized = false;
};

// Parameter list helpers.
namespace AnalyticsModuleExtensions {

using Parameter = AnalyticsModule::Parameter;
using Parameters = AnalyticsModule::Parameters;
using ParameterMap = std::map<std::string, std::variant<std::string, double, int>>;

Parameters CombineWith(const Parameters& parameters, const Parameter& parameter);
Parameters CombineWith(const Parameters& parameters, const Parameter& parameter1,
                       const Parameter& parameter2);
ParameterMap& FillDictionary(const Parameters& parameters, ParameterMap& dictionary);
ParameterMap& FillDictionary(const Parameters& parameters, ParameterMap& dictionary,
                             const Parameter& additionalParameter);
ParameterMap& FillDictionary(const Parameters& parameters, ParameterMap& dictionary,
                             const Parameter& additionalParameter1, const Parameter& additionalParameter2);

}  // namespace AnalyticsModuleExtensions

}  // namespace KelTemplateNamespace
