/*
 * Keeps settings in two in-memory maps, one for whole numbers and one for strings, and mirrors
 * them in one JSON file. Load must come first, as it sets the path that Save writes to. The
 * setters and deletions change memory only, so they reach the disk at the next Save.
 */
#include "platform/storage/Settings.h"

#include <stdexcept>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/loop/World.h"
#include "platform/services/Log.h"
#include "platform/services/Trace.h"
#include "platform/storage/AtomicFile.h"

namespace Engine {

Settings& Settings::Current() {
  return World::Current().GetSettings();
}

void Settings::Load(const std::filesystem::path& directory) {
  // Set before any early return, so Save works even when the file was missing or unreadable.
  _path = directory / FILE_NAME;
  _ints.clear();
  _strings.clear();
  std::string text;
  if (!std::filesystem::exists(_path)) return;
  if (!AtomicFile::ReadAll(_path, text)) {
    Log::Error("Cannot read the settings file " + _path.string());
    return;
  }
  try {
    const nlohmann::json doc = nlohmann::json::parse(text);
    const nlohmann::json& ints = doc.at("ints");
    const nlohmann::json& strings = doc.at("strings");
    // items() on a plain value yields that value under an empty key, so check the shape first.
    if (!ints.is_object() || !strings.is_object()) {
      throw std::runtime_error("\"ints\" and \"strings\" must be objects");
    }
    for (const auto& [key, value] : ints.items()) {
      // Unsigned values are tested first because 18446744073709551615 read as int64_t would become
      // -1 and pass the range check. 3000000000 exceeds 2147483647 and is refused, as is 1.5,
      // which is no integer.
      const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                        : value.is_number_integer()
                            ? value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX
                            : false;
      if (!fits) {
        throw std::runtime_error("\"" + key + "\" is not a 32-bit whole number");
      }
      _ints[key] = static_cast<int>(value.get<int64_t>());
    }
    for (const auto& [key, value] : strings.items())
      _strings[key] = value.get<std::string>();
  } catch (const std::exception& e) {
    // Entries read before the error are dropped too, so a bad file yields no settings rather than
    // some of them.
    _ints.clear();
    _strings.clear();
    Log::Error("The settings file " + _path.string() + " is corrupt and was ignored: " + e.what());
  }
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
  const auto it = _ints.find(key);
  return it == _ints.end() ? defaultValue : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
  // Dropping the key from the other map gives it one type at a time; GetString then returns its
  // default for this key.
  _strings.erase(key);
  _ints[key] = value;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
  const auto it = _strings.find(key);
  return it == _strings.end() ? defaultValue : it->second;
}

void Settings::SetString(const std::string& key, const std::string& value) {
  _ints.erase(key);
  _strings[key] = value;
}

void Settings::DeleteKey(const std::string& key) {
  _ints.erase(key);
  _strings.erase(key);
}

void Settings::DeleteAll() {
  _ints.clear();
  _strings.clear();
}

bool Settings::Save() {
  if (_path.empty()) {
    Log::Error("The settings store was saved before it was loaded");
    return false;
  }
  nlohmann::json doc = {{"ints", nlohmann::json::object()}, {"strings", nlohmann::json::object()}};
  for (const auto& [key, value] : _ints)
    doc["ints"][key] = value;
  for (const auto& [key, value] : _strings)
    doc["strings"][key] = value;
  // The error code is not checked here: without the folder the write below fails and reports the
  // cause.
  std::error_code ec;
  std::filesystem::create_directories(_path.parent_path(), ec);
  std::string error;
  if (!AtomicFile::Write(_path, doc.dump(2), &error)) {
    Log::Error("Cannot save the settings file " + _path.string() + ": " + error);
    return false;
  }
  _trace.Write("settings", {{"file", FILE_NAME}});
  return true;
}

}  // namespace Engine
