#pragma once
// Plays a script (app/Script.h) into a running world through the path the window's pointers take:
// the polled input state, which hands every sample on to the interface's pointer events.
//
// Commands run in the loop's input phase once their time has come, in order: a `wait` holds the
// next command back, a tap, drag or click holds the script until its up, and a frame takes at most
// one pointer command, so that each sample shows in the polled state of a frame of its own. Times
// are the clock's unscaled time, the fixed step headless, so a script replays the same frames.
//
// A command that cannot run (a pointer that is not down, an object that is not there, a screenshot
// that cannot be written) logs "FILE:LINE: reason", ends the script as failed and asks the world to
// quit. `quit` asks the same without failing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/OnScreen.h"
#include "app/Script.h"
#include "platform/math/Vector2.h"

namespace Engine {
class World;
}  // namespace Engine

namespace App {

class ScriptRunner {
 public:
  using HitTest = App::HitTest;  // which `click` relies on
  // Writes the frame the render phase drew (drawing it first where nothing draws) as a PNG file;
  // false when it cannot.
  using ScreenshotWriter = std::function<bool(const std::string& file)>;

  // Hooks itself into the world's input and render phases: it must live as long as the world runs
  // frames. Without a hit test `click` fails, without a writer `screenshot` does.
  ScriptRunner(Engine::World& world, Script script, HitTest hitTest, ScreenshotWriter screenshots);
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  bool Finished() const { return _finished; }  // every command ran, or `quit`, or a failure
  bool Failed() const { return _failed; }

 private:
  static constexpr double TIME_TOLERANCE = 1e-6;  // seconds: sums of fixed steps are not exact

  struct Gesture {
    bool Active = false;
    ScriptVerb Verb = ScriptVerb::Tap;  // Tap, Drag or Click
    Engine::Vector2 From, To;
    double Start = 0, Seconds = 0;
    std::string ClickName;
  };

  // the two phases
  void RunCommands();
  void WriteScreenshots();

  bool Execute(const ScriptCommand& command, double now);
  bool Click(const ScriptCommand& command, double now);
  bool ShowElement(const ScriptCommand& command);
  void ContinueGesture(double now);
  void StartGesture(ScriptVerb verb, Engine::Vector2 from, Engine::Vector2 to, double now, double seconds);
  bool Fail(const ScriptCommand& command, std::string_view reason);  // always false

  // pointer samples for the current finger
  std::string FingerName() const;
  bool IsDown() const;
  void Down(Engine::Vector2 position);
  void Move(Engine::Vector2 position);
  void Up(Engine::Vector2 position);

  Engine::World& _world;
  Script _script;
  HitTest _hitTest;
  ScreenshotWriter _screenshots;
  size_t _next = 0;            // the next command to run
  double _resumeAt = 0;        // unscaled time from which the next command may run
  uint64_t _frame = 0;         // the frame being run
  uint64_t _sampledFrame = 0;  // the frame of the last pointer sample
  int _finger = 0;
  std::vector<int> _fingersDown;        // held by the script
  std::vector<size_t> _screenshotsDue;  // commands whose picture this frame's render phase takes
  Gesture _gesture;
  bool _finished = false;
  bool _failed = false;
};

}  // namespace App
