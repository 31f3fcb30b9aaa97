#pragma once
// A script of input for the headless runner (and the window): one command per line, `#` starts a
// comment. Times are seconds of the fixed clock, coordinates screen pixels with the origin at the
// bottom left. Pointers are touches, finger 0 unless `finger N` switches.
//
//   wait S                 the next command runs S seconds later
//   finger N               later pointer commands use finger N
//   down X Y / move X Y / up X Y
//   tap X Y                down, then up the next frame
//   drag X1 Y1 X2 Y2 S     down, a move every frame along the line for S seconds, then up
//   click NAME             a tap at the centre of the interface object of that name
//   back                   the phone's back key for one frame
//   show TYPE              shows the interface element of that type, as the level flow would
//   screenshot FILE        writes this frame as a PNG file
//   quit                   ends the run
//
// The whole text is parsed before anything runs, so a bad line stops the run before it starts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"

namespace App {

// The pointer commands, Down to Click, are kept together: IsPointer() relies on it.
enum class ScriptVerb { Wait, Finger, Down, Move, Up, Tap, Drag, Click, Back, Show, Screenshot, Quit };

struct ScriptCommand {
  ScriptVerb Verb = ScriptVerb::Quit;
  int Line = 0;  // 1-based, for messages
  double Seconds = 0;
  int Finger = 0;
  Engine::Vector2 From;  // the pointer commands' point; a drag's start
  Engine::Vector2 To;    // a drag's end
  std::string Text;      // click: the object's name; show: the element type; screenshot: the file

  bool IsPointer() const { return Verb >= ScriptVerb::Down && Verb <= ScriptVerb::Click; }
};

struct Script {
  std::string Source;  // the file name messages start with
  std::vector<ScriptCommand> Commands;

  // Parses a script's text. Each bad line adds one message, "SOURCE:LINE: what is wrong", to
  // `errors`; the commands of the good lines are kept.
  static Script Parse(std::string_view text, std::string source, std::vector<std::string>& errors);
  // Reads and parses a file; nothing, after logging one error line per problem, when it cannot be
  // read or has a bad line.
  static std::optional<Script> Load(const std::string& file);

  bool TakesScreenshots() const;
  // "SOURCE:LINE: message", the form of every message about a command.
  std::string Message(const ScriptCommand& command, std::string_view message) const;
};

}  // namespace App
