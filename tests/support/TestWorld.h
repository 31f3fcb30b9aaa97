#pragma once
// The headless test world: a fixed clock, a seeded random source, a fresh data directory, and
// captured log lines and trace events. One per test; it tears the engine down when it goes. It needs
// the engine alone; booting the game is the template's test support (tests/support/BootedWorld.h).
//
//   TestWorld w;                     // engine only, empty scene
//   TestWorld w(Testing::Booted());  // the game's content, booted as the app boots it

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/loop/World.h"
#include "platform/services/Log.h"

namespace Testing {

struct TestWorldOptions {
  std::filesystem::path ContentDirectory;  // empty: the project's content folder
  uint64_t Seed = 1;
  std::filesystem::path DataDirectory;  // empty: a fresh temporary folder
  // With both set the world boots: the types are registered before it exists, then the start-up
  // hooks are installed in it.
  void (*RegisterTypes)() = nullptr;
  void (*InstallStartupHooks)(Engine::World&) = nullptr;
};

struct LogLine {
  Engine::LogKind Kind;
  std::string Message;
};

class TestWorld {
 public:
  explicit TestWorld(TestWorldOptions options = {});
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  Engine::World& World() { return *_world; }
  const std::filesystem::path& DataDirectory() const { return _dataDirectory; }

  void Step(int frames = 1) { _world->StepFrames(frames); }
  void StepSeconds(double seconds) { _world->StepSeconds(seconds); }

  // Pointer input as the window feeds it: one sample (screen pixels; finger 0 unless told, the
  // mouse is Engine::MOUSE_POINTER_ID), then the frame that handles it.
  void Pointer(Engine::PointerPhase phase, Engine::Vector2 position, int pointer = 0) {
    _world->GetEvents().Pointer(pointer, phase, position);
    Step();
  }
  void PointerDown(Engine::Vector2 p, int pointer = 0) { Pointer(Engine::PointerPhase::Down, p, pointer); }
  void PointerMove(Engine::Vector2 p, int pointer = 0) { Pointer(Engine::PointerPhase::Move, p, pointer); }
  void PointerUp(Engine::Vector2 p, int pointer = 0) { Pointer(Engine::PointerPhase::Up, p, pointer); }
  void Tap(Engine::Vector2 p, int pointer = 0) {
    PointerDown(p, pointer);
    PointerUp(p, pointer);
  }

  // captured output
  const std::vector<LogLine>& Logs() const { return _logs; }
  int CountLogs(Engine::LogKind kind) const;
  bool HasLogContaining(Engine::LogKind kind, const std::string& text) const;
  std::string LogText() const;  // every line, for failure messages
  const std::vector<nlohmann::json>& TraceEvents() const { return _trace; }
  std::vector<nlohmann::json> TraceEvents(const std::string& ev) const;
  void ClearCaptures();

  // The project's content folder.
  static std::filesystem::path ProjectContent();
  // A fresh temporary folder, removed with the world.
  std::filesystem::path MakeTempDirectory(const std::string& name);

 private:
  std::vector<std::filesystem::path> _tempDirectories;
  std::filesystem::path _dataDirectory;
  std::unique_ptr<Engine::World> _world;
  std::vector<LogLine> _logs;
  std::vector<nlohmann::json> _trace;
  int _logListener = 0;
  bool _removeData = true;
};

// A fresh temporary folder that is removed with the object; for data shared by several worlds
// made one after the other.
class TempDirectory {
 public:
  explicit TempDirectory(const std::string& name = "tmp");
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// Writes a file, making its folders; for content fixtures.
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace Testing
