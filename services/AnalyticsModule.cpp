/*
 * Turns game events into calls on the analytics service and answers typed lookups in the remote
 * settings. Level events go through SendProgression; the others become one colon-separated name,
 * built in the shared buffer gameAnalyticsParams and passed to AddDesignEvent. The GetRemote
 * methods read remoteData, whose values may be text, a number, a flag or empty, and convert them
 * to the asked type, with the caller's default for a missing or empty entry. Initialize starts the
 * service that the events go to.
 */
#include "services/AnalyticsModule.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Log.h"
#include "platform/storage/DataDirectory.h"

namespace KelTemplateNamespace {

namespace {

// "level_05", "checkpoint_12", "level_-01": at least two digits, the sign in front.
std::string TwoDigits(std::string_view prefix, int n) {
  std::string s(prefix);
  if (n < 0) s += '-';
  // Widened before the sign is turned, because the lowest int has no positive int counterpart. For
  // -1 the magnitude is 1, which gives "-01"; 123 keeps its three digits.
  const long long magnitude = n < 0 ? -static_cast<long long>(n) : n;
  if (magnitude < 10) s += '0';
  s += std::to_string(magnitude);
  return s;
}

void AppendValue(std::string& out, const AnalyticsModule::Parameter& p) {
  switch (p.ValueType) {
    case AnalyticsModule::ValueType::String:
      // A missing text adds nothing, so the parameter ends after its underscore.
      out += p.ValueString.value_or("");
      break;
    case AnalyticsModule::ValueType::Integer:
      out += std::to_string(p.ValueInt);
      break;
    case AnalyticsModule::ValueType::Double: {
      // The 32 characters hold the longest shortest-form double. No terminator is written, so the
      // append must stop at r.ptr.
      char buf[32];
      const auto r = std::to_chars(buf, buf + sizeof buf, p.ValueDouble);  // shortest round-trip text
      out.append(buf, r.ptr);
      break;
    }
  }
}

std::string_view Trim(std::string_view s) {
  // The cast matters: isspace is undefined for negative char values, which bytes above 127 can be.
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
}

// Integer text: optional sign, surrounding white space.
std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  // from_chars accepts a minus sign but not a plus, so "+7" needs its sign removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up: "12abc" and "3.5" are refused, as is a number too large for
  // int.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// Float text in the invariant form: sign, digits, decimal point, exponent, surrounding white space.
std::optional<float> ParseFloat(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  float v = 0;
  // from_chars ignores the locale, so "1,5" stops at the comma and is refused below, while "1e3"
  // gives 1000.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// Halves go to the even neighbour.
int RoundHalfEven(float f) {
  // nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2 and 3.5
  // gives 4.
  return static_cast<int>(std::nearbyint(f));
}

// Numbers come out in the same form under every locale; an empty value gives an empty string.
std::string TextOf(const AnalyticsModule::RemoteValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&v)) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, *f);
    return std::string(buf, r.ptr);
  }
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  return {};
}

}  // namespace

void AnalyticsModule::Initialize() {
  _remoteDataStatus = OnlineStatus::Pending;
  gameAnalyticsParams.reserve(64);
  // Each service starts in its own try block, so an exception from the social client does not keep
  // the analytics service from starting.
  try {
    Engine::SocialClient& social = Engine::SocialClient::Current();
    // A client that is already running is only activated; otherwise activation waits for
    // OnSocialInitComplete. That callback holds this, so the module must still exist when it runs.
    if (social.IsInitialized()) {
      social.ActivateApp();
    } else {
      // The social client's own interface hides the game: game time stops meanwhile.
      social.Init([this] { OnSocialInitComplete(); },
                  [](bool isGameShown) { Engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); });
    }
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
  }
  try {
    // A false result is logged like an exception, and start-up goes on.
    if (!Engine::AnalyticsService::Current().Initialize(Engine::DataDirectory::Get().string())) {
      Engine::Log::Exception(
          "The analytics service did not start: its queue could not be opened; "
          "events of this run are not kept");
    }
  } catch (const std::exception& e) {
    Engine::Log::Exception(e);
  }
  // Set even if a service failed above: it tells that start-up was gone through, not that it
  // succeeded.
  _initialized = true;
}

void AnalyticsModule::OnSocialInitComplete() {
  Engine::SocialClient& social = Engine::SocialClient::Current();
  // The end of Init does not imply success, so the state is asked again before activating.
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    Engine::Log::Info("Failed to Initialize the Facebook SDK");
  }
}

void AnalyticsModule::SendProgression(Engine::ProgressionStatus status, const Progression& p) {
  // A level name wins over the number; an empty name counts as none, so level 5 then becomes
  // "level_05".
  const std::string progression01 =
      p.LevelName && !p.LevelName->empty() ? *p.LevelName : TwoDigits("level_", p.Level);
  const std::string progression02 =
      p.HasCheckpoint ? TwoDigits("checkpoint_", p.Checkpoint.Index) : std::string();
  // A missing score is passed as nullopt, which keeps it apart from a real score of 0.
  Engine::AnalyticsService::Current().AddProgressionEvent(
      status, progression01, progression02, p.HasScore ? std::optional<int>(p.Score) : std::nullopt);
}

void AnalyticsModule::LevelStartedEvent(const Progression& p) {
  SendProgression(Engine::ProgressionStatus::Start, p);
}
void AnalyticsModule::LevelFailedEvent(const Progression& p) {
  SendProgression(Engine::ProgressionStatus::Fail, p);
}
void AnalyticsModule::LevelCompletedEvent(const Progression& p) {
  SendProgression(Engine::ProgressionStatus::Complete, p);
}
void AnalyticsModule::LevelSkippedEvent(const Progression& p) {
  // A skipped level is sent with the Complete status, so the service receives the same call as for
  // a finished one.
  SendProgression(Engine::ProgressionStatus::Complete, p);
}

// Each parameter adds a colon, its name, an underscore and its value: "tutorial_completed" with
// step 3 becomes "tutorial_completed:step_3". The parameters keep their order, so the same set in
// another order makes a different event name.
void AnalyticsModule::SendCustom(const std::string& eventName, const Parameters& parameters, bool) {
  if (parameters.empty()) {
    Engine::AnalyticsService::Current().AddDesignEvent(eventName);
    return;
  }
  // Clearing first removes the previous event's text; the buffer is a member, so only one event
  // can be built at a time.
  gameAnalyticsParams.clear();
  gameAnalyticsParams += eventName;
  for (const Parameter& p : parameters) {
    gameAnalyticsParams += ':';
    gameAnalyticsParams += p.Name;
    gameAnalyticsParams += '_';
    AppendValue(gameAnalyticsParams, p);
  }
  Engine::AnalyticsService::Current().AddDesignEvent(gameAnalyticsParams);
}

void AnalyticsModule::CustomEvent(const std::string& eventName, int, const Parameters& parameters) {
  SendCustom(eventName, parameters, false);
}

void AnalyticsModule::TutorialCompletedEvent(int step, const Parameters& parameters) {
  // The step goes after the caller's parameters, in a copy that leaves the caller's list
  // unchanged.
  SendCustom("tutorial_completed",
             AnalyticsModuleExtensions::CombineWith(parameters, Parameter("step", step)), false);
}

void AnalyticsModule::TutorialCompletedEvent(const std::string& step, const Parameters& parameters) {
  SendCustom("tutorial_completed",
             AnalyticsModuleExtensions::CombineWith(parameters, Parameter("step", step)), false);
}

void AnalyticsModule::ContentUnlockedEvent(const std::string& content, int numberOfUnlocks, int,
                                           const Parameters& parameters) {
  Parameters all = AnalyticsModuleExtensions::CombineWith(parameters, Parameter("content", content));
  // A count below 1 is left out. Content "hat" with 2 unlocks and no other parameters gives
  // "content_unlock:content_hat:unlock_count_2".
  if (numberOfUnlocks >= 1) all.emplace_back("unlock_count", numberOfUnlocks);
  SendCustom("content_unlock", all, false);
}

// The order is source, event name, currency, then the item if there is one. An absent or empty
// item adds no trailing colon.
void AnalyticsModule::SendTransaction(const std::string& source, const std::string& currencyType,
                                      const std::string& eventName,
                                      const std::optional<std::string>& unlockedItemID, bool) {
  gameAnalyticsParams.clear();
  gameAnalyticsParams += source;
  gameAnalyticsParams += ':';
  gameAnalyticsParams += eventName;
  gameAnalyticsParams += ':';
  gameAnalyticsParams += currencyType;
  if (unlockedItemID && !unlockedItemID->empty()) {
    gameAnalyticsParams += ':';
    gameAnalyticsParams += *unlockedItemID;
  }
  Engine::AnalyticsService::Current().AddDesignEvent(gameAnalyticsParams);
}

// The unnamed number arguments do not reach the event; it carries only the texts.
void AnalyticsModule::TransactionEvent(const std::string& source, const std::string& currencyType, int,
                                       int64_t, int64_t, const std::string& eventName,
                                       const std::optional<std::string>& unlockedItemID) {
  SendTransaction(source, currencyType, eventName, unlockedItemID, false);
}

void AnalyticsModule::UpgradePurchasedEvent(const std::string& upgrade, int upgradeLevel, int,
                                            const std::string& currencyType, int64_t, int64_t) {
  // The level becomes part of the event name: upgrade "speed" at level 3 paid in "coins" gives
  // "upgrade_purchase:speed_3:coins".
  SendTransaction("upgrade_purchase", currencyType, upgrade + "_" + std::to_string(upgradeLevel),
                  std::nullopt, false);
}

std::string AnalyticsModule::GetRemoteStringValue(const std::string& key,
                                                  const std::string& defaultValue) const {
  const auto it = remoteData.find(key);
  // A key that is present but holds the empty alternative is treated like a missing one.
  if (it == remoteData.end() || std::holds_alternative<std::monostate>(it->second)) return defaultValue;
  // Other types are turned into text instead of being refused: 0.5 gives "0.5" and true gives
  // "True".
  return TextOf(it->second);
}

int AnalyticsModule::GetRemoteIntValue(const std::string& key, int defaultValue) const {
  const auto it = remoteData.find(key);
  if (it == remoteData.end() || std::holds_alternative<std::monostate>(it->second)) return defaultValue;
  const RemoteValue& v = it->second;
  if (const auto* i = std::get_if<int>(&v)) return *i;
  if (const auto* f = std::get_if<float>(&v)) return RoundHalfEven(*f);
  // A flag is not read as 0 or 1; the caller gets the default.
  if (std::holds_alternative<bool>(v)) return defaultValue;
  const std::string text = TextOf(v);
  // Whole numbers are tried first because a float cannot hold every int: "16777217" would come
  // back as 16777216. Only text that fails here, such as "2.5", is read as a float and rounded,
  // here to 2.
  if (auto i = ParseInt(text)) return *i;
  if (auto f = ParseFloat(text)) return RoundHalfEven(*f);
  return defaultValue;
}

float AnalyticsModule::GetRemoteFloatValue(const std::string& key, float defaultValue) const {
  const auto it = remoteData.find(key);
  if (it == remoteData.end() || std::holds_alternative<std::monostate>(it->second)) return defaultValue;
  const RemoteValue& v = it->second;
  if (const auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  if (const auto* f = std::get_if<float>(&v)) return *f;
  if (std::holds_alternative<bool>(v)) return defaultValue;
  // Text that is not entirely a number gives the default, not the part that could be read.
  return ParseFloat(TextOf(v)).value_or(defaultValue);
}

bool AnalyticsModule::GetRemoteBoolValue(const std::string& key, bool defaultValue) const {
  const auto it = remoteData.find(key);
  if (it == remoteData.end() || std::holds_alternative<std::monostate>(it->second)) return defaultValue;
  const RemoteValue& v = it->second;
  // Any number other than zero counts as true, negative ones included.
  if (const auto* i = std::get_if<int>(&v)) return *i != 0;
  if (const auto* f = std::get_if<float>(&v)) return *f != 0;
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  const std::string text = TextOf(v);
  // From here the default no longer plays a part: "1" and "true" in any letter case are true, and
  // all other text is false, including "yes" and an empty string. White space is not trimmed, so "
  // true" is false too.
  if (text == "1") return true;
  if (text.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != "true"[i]) return false;
  }
  return true;
}

void AnalyticsModule::RegisterType() {
  // No fields are registered, so the module takes no values from content through its registration.
  Engine::TypeRegistry::Instance().Component<AnalyticsModule>("AnalyticsModule");
}

namespace AnalyticsModuleExtensions {

// Returns a new list with the addition at the end; a name already in the list is not replaced, so
// it can occur twice.
Parameters CombineWith(const Parameters& parameters, const Parameter& parameter) {
  Parameters out = parameters;
  out.push_back(parameter);
  return out;
}

Parameters CombineWith(const Parameters& parameters, const Parameter& parameter1,
                       const Parameter& parameter2) {
  Parameters out = parameters;
  out.push_back(parameter1);
  out.push_back(parameter2);
  return out;
}

namespace {
// Stores the value under its own type. Assignment by name means that a later parameter replaces an
// earlier one with the same name.
void Add(ParameterMap& map, const Parameter& p) {
  switch (p.ValueType) {
    case AnalyticsModule::ValueType::String:
      map[p.Name] = p.ValueString.value_or("");
      break;
    case AnalyticsModule::ValueType::Double:
      map[p.Name] = p.ValueDouble;
      break;
    case AnalyticsModule::ValueType::Integer:
      map[p.Name] = p.ValueInt;
      break;
  }
}
}  // namespace

// Refills the caller's map and returns that same map, so earlier entries are lost and no new map
// is made.
ParameterMap& FillDictionary(const Parameters& parameters, ParameterMap& dictionary) {
  dictionary.clear();
  for (const Parameter& p : parameters)
    Add(dictionary, p);
  return dictionary;
}

ParameterMap& FillDictionary(const Parameters& parameters, ParameterMap& dictionary,
                             const Parameter& additional) {
  dictionary.clear();
  // Added before the list, so the list wins on equal names: an additional step of 1 and a listed
  // step of 2 leave 2.
  Add(dictionary, additional);
  for (const Parameter& p : parameters)
    Add(dictionary, p);
  return dictionary;
}

ParameterMap& FillDictionary(const Parameters& parameters, ParameterMap& dictionary,
                             const Parameter& additional1, const Parameter& additional2) {
  dictionary.clear();
  // On equal names the second addition replaces the first, and the list replaces both.
  Add(dictionary, additional1);
  Add(dictionary, additional2);
  for (const Parameter& p : parameters)
    Add(dictionary, p);
  return dictionary;
}

}  // namespace AnalyticsModuleExtensions

}  // namespace KelTemplateNamespace
