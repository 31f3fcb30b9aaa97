#pragma once
// The settings store: integers and strings by key, kept in one file in the data directory.
// Changes stay in memory until Save(), which replaces the file atomically.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace Engine {

class Trace;

class Settings {
 public:
  static constexpr const char* FILE_NAME = "settings.json";

  explicit Settings(Trace& trace) : _trace(trace) {}
  static Settings& Current();

  // Reads the file in `directory`. A missing file gives an empty store; a corrupt one an empty
  // store and one logged error.
  void Load(const std::filesystem::path& directory);

  bool HasKey(const std::string& key) const { return _ints.count(key) || _strings.count(key); }
  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the store; returns false (and logs) when the file cannot be written.
  bool Save();

 private:
  Trace& _trace;
  std::filesystem::path _path;
  std::map<std::string, int> _ints;
  std::map<std::string, std::string> _strings;
};

}  // namespace Engine
