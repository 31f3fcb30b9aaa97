/*
 * Sets up an engine world for one test and records its log lines and trace events in memory. The
 * constructor settles the folders, starts listening to the log, creates the world, attaches the
 * trace sink and only then boots, so start-up output is recorded too. The query methods filter
 * these records, which grow until ClearCaptures empties them. The destructor takes things down in
 * the opposite order and deletes the temporary folders last.
 */
#include "tests/support/TestWorld.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

namespace Testing {

std::filesystem::path TestWorld::ProjectContent() {
  // The environment variable takes precedence over the source folder fixed at build time.
  if (const char* dir = std::getenv("KEL_CONTENT_DIR")) return dir;
  return std::filesystem::path(KEL_SOURCE_DIR) / "content";
}

namespace {
std::filesystem::path NewTempPath(const std::string& name) {
  // Process id and counter keep folders apart even when the same name is asked for twice.
  static std::atomic<int> counter{0};
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

TempDirectory::TempDirectory(const std::string& name) : _path(NewTempPath(name)) {}

TempDirectory::~TempDirectory() {
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

std::filesystem::path TestWorld::MakeTempDirectory(const std::string& name) {
  const auto dir = NewTempPath(name);
  _tempDirectories.push_back(dir);
  return dir;
}

TestWorld::TestWorld(TestWorldOptions options) {
  // Only a folder made here is entered in the removal list; one given by the caller outlives the
  // world, so a second world can be started on it.
  if (options.DataDirectory.empty()) {
    _dataDirectory = MakeTempDirectory("data");
  } else {
    _dataDirectory = options.DataDirectory;
    _removeData = false;
  }
  Engine::WorldOptions wo;
  wo.ContentDirectory = options.ContentDirectory.empty() ? ProjectContent() : options.ContentDirectory;
  wo.DataDirectory = _dataDirectory;
  wo.Seed = options.Seed;
  wo.LogToStandardError = false;
  // Registered before the world is created, so messages from its construction are captured as
  // well.
  _logListener = Engine::Log::AddListener([this](Engine::LogKind kind, std::string_view message) {
    _logs.push_back({kind, std::string(message)});
  });
  // Either function alone is not enough: without the other, neither is called and the world stays
  // engine only.
  const bool boot = options.RegisterTypes && options.InstallStartupHooks;
  if (boot) options.RegisterTypes();
  _world = std::make_unique<Engine::World>(wo);
  // Every trace line must be valid JSON, because parse throws on anything else.
  _world->GetTrace().AddSink(
      [this](std::string_view line) { _trace.push_back(nlohmann::json::parse(line)); });
  if (boot) {
    options.InstallStartupHooks(*_world);
    _world->Boot();
  }
}

TestWorld::~TestWorld() {
  // The world goes first, while the listener and the capture vectors still exist, and before its
  // data folder is deleted from under it.
  _world.reset();
  Engine::Log::RemoveListener(_logListener);
  std::error_code ec;
  for (const auto& dir : _tempDirectories)
    std::filesystem::remove_all(dir, ec);
}

int TestWorld::CountLogs(Engine::LogKind kind) const {
  int n = 0;
  for (const LogLine& l : _logs)
    n += l.Kind == kind;
  return n;
}

bool TestWorld::HasLogContaining(Engine::LogKind kind, const std::string& text) const {
  for (const LogLine& l : _logs) {
    if (l.Kind == kind && l.Message.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string TestWorld::LogText() const {
  std::string s;
  for (const LogLine& l : _logs)
    s += std::string(Engine::LogKindName(l.Kind)) + ": " + l.Message + "\n";
  return s;
}

std::vector<nlohmann::json> TestWorld::TraceEvents(const std::string& ev) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : _trace) {
    // An event without an "ev" key is treated as having an empty name rather than raising an
    // error.
    if (e.value("ev", "") == ev) out.push_back(e);
  }
  return out;
}

void TestWorld::ClearCaptures() {
  _logs.clear();
  _trace.clear();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // An existing file is replaced, and binary mode writes the text byte for byte.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace Testing
