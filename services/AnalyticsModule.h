#pragma once
// The analytics facade: level progression, design and economy events, and remote values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/object/Component.h"

namespace KelTemplateNamespace {

class AnalyticsModule : public Engine::Component {
 public:
  enum class CheckpointState { First = 0, Middle = 1, Last = 2 };

  // A stage inside a level. The state travels with the record but is part of no event.
  struct Checkpoint {
    int index = 0;
    CheckpointState state = CheckpointState::First;

    static Checkpoint First(int index) { return Checkpoint(index, CheckpointState::First); }
    static Checkpoint Middle(int index) { return Checkpoint(index, CheckpointState::Middle); }
    static Checkpoint Last(int index) { return Checkpoint(index, CheckpointState::Last); }

   private:
    Checkpoint(int i, CheckpointState s) : index(i), state(s) {}
  };

  // Which level an event is about. An int or a string converts to one implicitly.
  struct Progression {
    int level = 0;
    std::optional<std::string> levelName;  // wins over `level` when set and not empty
    Checkpoint checkpoint = Checkpoint::First(0);
    bool hasCheckpoint = false;
    int score = -1;
    bool hasScore = false;

    Progression(int lvl) : level(lvl) {}                          // NOLINT(google-explicit-constructor)
    Progression(std::string lvl) : levelName(std::move(lvl)) {}   // NOLINT(google-explicit-constructor)
    Progression(const char* lvl) : levelName(std::string(lvl)) {} // NOLINT(google-explicit-constructor)
    Progression(int lvl, int scr) : level(lvl), score(scr), hasScore(true) {}
    Progression(std::string lvl, int scr) : levelName(std::move(lvl)), score(scr), hasScore(true) {}
    Progression(int lvl, Checkpoint cp) : level(lvl), checkpoint(cp), hasCheckpoint(true) {}
    Progression(std::string lvl, Checkpoint cp) : levelName(std::move(lvl)), checkpoint(cp), hasCheckpoint(true) {}
    Progression(int lvl, Checkpoint cp, int scr)
        : level(lvl), checkpoint(cp), hasCheckpoint(true), score(scr), hasScore(true) {}
    Progression(std::string lvl, Checkpoint cp, int scr)
        : levelName(std::move(lvl)), checkpoint(cp), hasCheckpoint(true), score(scr), hasScore(true) {}
  };

  enum class ValueType { String = 0, Double = 1, Integer = 2 };

  // One named value attached to a custom event.
  struct Parameter {
    std::string name;
    ValueType valueType = ValueType::String;
    std::optional<std::string> valueString;
    double valueDouble = 0;
    int valueInt = 0;

    Parameter(std::string n, std::string value)
        : name(std::move(n)), valueType(ValueType::String), valueString(std::move(value)) {}
    Parameter(std::string n, const char* value) : Parameter(std::move(n), std::string(value)) {}
    Parameter(std::string n, double value) : name(std::move(n)), valueType(ValueType::Double), valueDouble(value) {}
    Parameter(std::string n, int value) : name(std::move(n)), valueType(ValueType::Integer), valueInt(value) {}
  };

  void Initialize();
  bool Initialized() const { return _initialized; }

  void LevelStartedEvent(const Progression& progression);
  void LevelCompletedEvent(const Progression& progression);
  void LevelFailedEvent(const Progression& progression);
  void LevelSkippedEvent(const Progression& progression);
  void CustomEvent(const std::string& eventName, int level, const std::vector<Parameter>& parameters = {});
  void TransactionEvent(const std::string& source, const std::string& currencyType, int level,
                        int64_t transactionAmount, int64_t finalCurrency, const std::string& eventName,
                        const std::string& unlockedItemID);
  void ContentUnlockedEvent(const std::string& content, int numberOfUnlocks, int level,
                            const std::vector<Parameter>& parameters = {});

  // Remote values; without a remote configuration service they are always the defaults.
  int GetRemoteIntValue(const std::string& key, int defaultValue) const;
  float GetRemoteFloatValue(const std::string& key, float defaultValue) const;
  bool GetRemoteBoolValue(const std::string& key, bool defaultValue) const;

  static void RegisterType();

 private:
  bool _initialized = false;
};

}  // namespace KelTemplateNamespace
