/*
 * Replays a parsed script as finger input, frame by frame. The input hook first carries on a
 * gesture in progress, then runs commands until a wait, a new gesture or a second pointer command
 * in the frame stops it. The render hook then takes the pictures those commands asked for. Samples
 * go out through Down, Move and Up, which also keep the held fingers and the last sampled frame
 * that the checks rely on. A command that cannot run goes through Fail, which ends the script.
 */
#include "app/ScriptRunner.h"

#include <algorithm>

#include "core/KelTemplate.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/services/Log.h"
#include "ui/UIElementType.h"
#include "ui/UIModule.h"

namespace App {

using Engine::Vector2;

ScriptRunner::ScriptRunner(Engine::World& world, Script script, HitTest hitTest, ScreenshotWriter screenshots)
    : _world(world),
      _script(std::move(script)),
      _hitTest(std::move(hitTest)),
      _screenshots(std::move(screenshots)) {
  world.AddFrameHook(Engine::FramePhase::Input, [this] { RunCommands(); });
  world.AddFrameHook(Engine::FramePhase::Render, [this] { WriteScreenshots(); });
}

void ScriptRunner::RunCommands() {
  if (_finished) return;
  const double now = _world.GetClock().UnscaledTime();
  _frame = _world.GetClock().FrameCount();
  // A gesture that ends here has used up the frame's pointer sample with its up. The loop below
  // may still run a wait or a screenshot in this frame, but a pointer command has to wait for the
  // next.
  if (_gesture.Active) {
    ContinueGesture(now);
    if (_gesture.Active) return;
  }
  // A wait at the end holds the end of the script back too.
  while (now + TIME_TOLERANCE >= _resumeAt) {
    if (_next == _script.Commands.size()) {
      _finished = true;
      return;
    }
    const ScriptCommand& command = _script.Commands[_next];
    // Returns before _next moves, so the same command is tried again next frame: after a `down` in
    // frame 10, a `move` runs in frame 11.
    if (command.IsPointer() && _sampledFrame == _frame) return;
    // Moves on before Execute, which counts on it: a screenshot finds its own index at _next - 1.
    ++_next;
    if (!Execute(command, now) || _finished || _gesture.Active) return;
  }
}

bool ScriptRunner::Execute(const ScriptCommand& command, double now) {
  switch (command.Verb) {
    case ScriptVerb::Wait:
      // Counts from the frame the wait runs in: `wait 0.5` at 2.0 holds the next command until
      // 2.5. It returns true, and the loop condition in RunCommands does the holding; `wait 0`
      // lets the next command run in the same frame.
      _resumeAt = now + command.Seconds;
      return true;
    case ScriptVerb::Finger:
      _finger = command.Finger;
      return true;
    case ScriptVerb::Down:
    case ScriptVerb::Tap:
    case ScriptVerb::Drag:
      if (IsDown()) return Fail(command, FingerName() + " is down already");
      if (_fingersDown.size() >= static_cast<size_t>(Engine::Input::MAX_TOUCHES))
        return Fail(command, "more fingers down than a screen reports");
      Down(command.From);
      // A plain `down` starts no gesture, so the script goes on and has to lift the finger itself.
      if (command.Verb != ScriptVerb::Down)
        StartGesture(command.Verb, command.From, command.To, now, command.Seconds);
      return true;
    case ScriptVerb::Move:
    case ScriptVerb::Up:
      if (!IsDown()) return Fail(command, FingerName() + " is not down");
      if (command.Verb == ScriptVerb::Move) {
        Move(command.From);
      } else {
        Up(command.From);
      }
      return true;
    case ScriptVerb::Click:
      return Click(command, now);
    case ScriptVerb::Back:
      _world.GetInput().PressBack();  // the phone's back key, as the window's Escape
      return true;
    case ScriptVerb::Show:
      return ShowElement(command);
    case ScriptVerb::Screenshot:
      if (!_screenshots) return Fail(command, "screenshots are unavailable in this run");
      // Only queued here, since the picture can be taken no earlier than the render phase.
      // WriteScreenshots does not look at _finished, so a `quit` right after leaves the request in
      // place.
      _screenshotsDue.push_back(_next - 1);
      return true;
    case ScriptVerb::Quit:
      _finished = true;
      _world.RequestQuit();
      return true;
  }
  return true;
}

// Screens no flow of the game reaches (the bonus menu, the other result-menu variants) can still be
// looked at and screenshotted.
bool ScriptRunner::ShowElement(const ScriptCommand& command) {
  const std::string what = "show '" + command.Text + "': ";
  KelTemplateNamespace::UIModule* ui = KelTemplateNamespace::KelTemplate::UI();
  if (!ui) return Fail(command, what + "this run has no interface module");
  for (const UIElementTypeEntry& entry : UI_ELEMENT_TYPES) {
    if (command.Text != entry.Name) continue;
    ui->Show(entry.Type);
    return true;
  }
  return Fail(command, what + "no interface element has that type");
}

bool ScriptRunner::Click(const ScriptCommand& command, double now) {
  const std::string& name = command.Text;
  const std::string what = "click '" + name + "': ";
  if (IsDown()) return Fail(command, what + FingerName() + " is down already");
  if (!_hitTest) return Fail(command, what + "this run has no interface hit test");
  const std::vector<Engine::SceneObject*> named =
      ActiveInterfaceObjects(_world, [&name](Engine::SceneObject& object) { return object.Name() == name; });
  if (named.empty()) return Fail(command, what + "no active interface object has that name");
  // Of several objects of that name, the first that would take the tap there; else the first's reason.
  std::string reason;
  for (Engine::SceneObject* object : named) {
    std::string why;
    if (const std::optional<Vector2> centre = TapPoint(_world, _hitTest, *object, why)) {
      Down(*centre);
      // A zero-length gesture: ContinueGesture lifts the finger at the same point the next time
      // the input phase runs.
      StartGesture(ScriptVerb::Click, *centre, *centre, now, 0);
      _gesture.ClickName = name;
      return true;
    }
    if (reason.empty()) reason = why;
  }
  return Fail(command, what + reason);
}

void ScriptRunner::StartGesture(ScriptVerb verb, Vector2 from, Vector2 to, double now, double seconds) {
  _gesture = {true, verb, from, to, now, seconds, {}};
}

void ScriptRunner::ContinueGesture(double now) {
  const double elapsed = now - _gesture.Start;
  // A drag of 0.5 s begun at 2.0 is halfway along at 2.25. From 2.5 on it falls through to the up,
  // which lands exactly on To. A drag of 0 s never gets inside, so the division by Seconds is not
  // reached with 0.
  if (_gesture.Verb == ScriptVerb::Drag && elapsed + TIME_TOLERANCE < _gesture.Seconds) {
    Move(Vector2::Lerp(_gesture.From, _gesture.To, static_cast<float>(elapsed / _gesture.Seconds)));
    return;
  }
  // RunCommands reads this flag on return to decide whether commands may follow in this frame.
  _gesture.Active = false;
  // The interface's event system delivers the click, and its trace names the object that took it.
  Up(_gesture.Verb == ScriptVerb::Drag ? _gesture.To : _gesture.From);
}

void ScriptRunner::WriteScreenshots() {
  for (const size_t index : _screenshotsDue) {
    const ScriptCommand& command = _script.Commands[index];
    if (!_screenshots(command.Text)) {
      Fail(command, "the screenshot " + command.Text + " cannot be written");
      // The first failure has ended the script, so the pictures still due are dropped by the clear
      // below.
      break;
    }
  }
  _screenshotsDue.clear();
}

bool ScriptRunner::Fail(const ScriptCommand& command, std::string_view reason) {
  Engine::Log::Error(_script.Message(command, reason));
  // Returns false at the end so that a command can fail with `return Fail(...)`, which also stops
  // the loop in RunCommands. A finger still held is not lifted.
  _failed = _finished = true;
  _gesture.Active = false;
  _world.RequestQuit();
  return false;
}

std::string ScriptRunner::FingerName() const {
  return "finger " + std::to_string(_finger);
}

bool ScriptRunner::IsDown() const {
  return std::find(_fingersDown.begin(), _fingersDown.end(), _finger) != _fingersDown.end();
}

void ScriptRunner::Down(Vector2 position) {
  _fingersDown.push_back(_finger);
  _sampledFrame = _frame;
  _world.GetInput().FingerDown(_finger, position);
}

void ScriptRunner::Move(Vector2 position) {
  _sampledFrame = _frame;
  _world.GetInput().FingerMoved(_finger, position);
}

void ScriptRunner::Up(Vector2 position) {
  // Execute and Click refuse a finger that is already down, so there is at most one entry to
  // erase.
  std::erase(_fingersDown, _finger);
  _sampledFrame = _frame;
  _world.GetInput().FingerUp(_finger, position);
}

}  // namespace App
