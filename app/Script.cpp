/*
 * Turns script text into a list of commands that ScriptRunner later plays. Parse cuts the text
 * into lines, strips comments and blanks, and hands each remaining line to ParseLine, which looks
 * up the first word in a table and checks the arguments against the pattern found there. Errors
 * are gathered rather than stopping at the first, so one run reports every bad line; Load then
 * refuses the script if there were any.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>

#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"

namespace App {

namespace {

// The carriage return is included so that files with CRLF line ends parse like the others; the
// newline is absent because Parse has already split on it.
constexpr std::string_view SPACES = " \t\r";

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(SPACES);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(SPACES) - first + 1);
}

// The words are views into `text`, which must outlive them. When no space follows the last word,
// find_first_of gives npos and std::min turns it into the text's end; the next search from there
// finds nothing and ends the loop.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (size_t at = text.find_first_not_of(SPACES); at != std::string_view::npos;
       at = text.find_first_not_of(SPACES, at)) {
    const size_t end = std::min(text.find_first_of(SPACES, at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The finite check is needed because from_chars accepts "inf" and "nan".
bool ParseReal(std::string_view word, double& out) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// Reads through an int so that "1.5" is refused, then stores a double to share ParseLine's number
// array. An int fits a double exactly, so the later cast back loses nothing.
bool ParseWhole(std::string_view word, double& out) {
  int whole = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), whole);
  out = whole;
  return ec == std::errc() && end == word.data() + word.size();
}

// What the arguments of each command are; a command is parsed by its pattern.
struct Grammar {
  std::string_view Name;
  ScriptVerb Verb;
  std::string_view Arguments;  // names of the number arguments, in order; "" for none
  bool TakesText = false;      // the rest of the line is one text argument
};

// The argument names steer the checks in ParseLine: "N" must be a whole number, and "N" and "S"
// cannot be negative. A new command with numbers also needs a case in the switch there, and more
// than five numbers would need a larger array.
constexpr Grammar GRAMMAR[] = {
    {"wait", ScriptVerb::Wait, "S"},
    {"finger", ScriptVerb::Finger, "N"},
    {"down", ScriptVerb::Down, "X Y"},
    {"move", ScriptVerb::Move, "X Y"},
    {"up", ScriptVerb::Up, "X Y"},
    {"tap", ScriptVerb::Tap, "X Y"},
    {"drag", ScriptVerb::Drag, "X1 Y1 X2 Y2 S"},
    {"click", ScriptVerb::Click, "NAME", true},
    {"back", ScriptVerb::Back, ""},
    {"show", ScriptVerb::Show, "TYPE", true},
    {"screenshot", ScriptVerb::Screenshot, "FILE", true},
    {"quit", ScriptVerb::Quit, ""},
};

// Parses one command line (comment removed, not empty); the reason in `error` when it is bad.
std::optional<ScriptCommand> ParseLine(std::string_view line, std::string& error) {
  const std::vector<std::string_view> words = Words(line);
  const Grammar* grammar = nullptr;
  for (const Grammar& g : GRAMMAR) {
    if (g.Name == words[0]) grammar = &g;
  }
  if (!grammar) {
    error = "unknown command '" + std::string(words[0]) + "'";
    return std::nullopt;
  }
  ScriptCommand command;
  command.Verb = grammar->Verb;
  const std::string usage = std::string(grammar->Name) + " " + std::string(grammar->Arguments);
  if (grammar->TakesText) {
    // The trimmed line begins with the command's name, so cutting that many characters leaves the
    // argument with its inner spaces: `click Play Button` gives "Play Button".
    command.Text = Trim(Trim(line).substr(grammar->Name.size()));
    if (command.Text.empty()) error = "missing " + std::string(grammar->Arguments) + " (" + usage + ")";
    // Relies on `error` being empty on entry; Parse passes a new string for each line.
    return error.empty() ? std::optional(command) : std::nullopt;
  }
  const std::vector<std::string_view> names = Words(grammar->Arguments);
  if (words.size() != names.size() + 1) {
    // Names the first argument that is absent: `tap 5` has two words where three are needed, so
    // names[1] gives "missing Y (tap X Y)".
    error = (words.size() <= names.size() ? "missing " + std::string(names[words.size() - 1])
                                          : "too many arguments") +
            " (" + (names.empty() ? std::string(grammar->Name) : usage) + ")";
    return std::nullopt;
  }
  double numbers[5] = {};
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string_view word = words[i + 1];
    const bool whole = names[i] == "N";  // a finger id; the others are seconds and pixels
    if (!(whole ? ParseWhole(word, numbers[i]) : ParseReal(word, numbers[i]))) {
      error = "bad number '" + std::string(word) + "' for " + std::string(names[i]) + " (" + usage + ")";
      return std::nullopt;
    }
    // Coordinates may be negative, so a drag can start or end off the screen.
    if ((names[i] == "S" || whole) && numbers[i] < 0) {
      error = std::string(names[i]) + " cannot be negative: " + std::string(word) + " (" + usage + ")";
      return std::nullopt;
    }
  }
  switch (command.Verb) {
    case ScriptVerb::Wait:
      command.Seconds = numbers[0];
      break;
    case ScriptVerb::Finger:
      command.Finger = static_cast<int>(numbers[0]);
      break;
    case ScriptVerb::Drag:
      // `drag 10 20 30 40 0.5` sets To to (30, 40) and Seconds to 0.5 here, then falls through to
      // set From to (10, 20) like the other pointer commands.
      command.To = {static_cast<float>(numbers[2]), static_cast<float>(numbers[3])};
      command.Seconds = numbers[4];
      [[fallthrough]];
    case ScriptVerb::Down:
    case ScriptVerb::Move:
    case ScriptVerb::Up:
    case ScriptVerb::Tap:
      command.From = {static_cast<float>(numbers[0]), static_cast<float>(numbers[1])};
      break;
    default:
      break;
  }
  return command;
}

}  // namespace

Script Script::Parse(std::string_view text, std::string source, std::vector<std::string>& errors) {
  Script script;
  script.Source = std::move(source);
  int lineNumber = 0;
  // The count rises in the loop header, so skipped and bad lines are numbered too. After the last
  // line `at` becomes size + 1, which ends the loop; `<=` lets a final empty line through, where
  // substr at the very end is still valid.
  for (size_t at = 0; at <= text.size(); ++lineNumber) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // A '#' starts a comment anywhere, also inside a text argument: `click A#1` looks for "A".
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    std::string error;
    std::optional<ScriptCommand> command = ParseLine(line, error);
    if (!command) {
      errors.push_back(script.Source + ":" + std::to_string(lineNumber + 1) + ": " + error);
      continue;
    }
    command->Line = lineNumber + 1;
    script.Commands.push_back(std::move(*command));
  }
  return script;
}

std::optional<Script> Script::Load(const std::string& file) {
  std::string text, reason;
  if (!Engine::AtomicFile::ReadAll(file, text, &reason)) {
    Engine::Log::Error("the script " + file + " cannot be read: " + reason);
    return std::nullopt;
  }
  std::vector<std::string> errors;
  Script script = Parse(text, file, errors);
  for (const std::string& error : errors)
    Engine::Log::Error(error);
  if (!errors.empty()) return std::nullopt;
  return script;
}

// The headless run asks this before the script starts, to decide whether it needs a GL context.
bool Script::TakesScreenshots() const {
  for (const ScriptCommand& c : Commands) {
    if (c.Verb == ScriptVerb::Screenshot) return true;
  }
  return false;
}

std::string Script::Message(const ScriptCommand& command, std::string_view message) const {
  return Source + ":" + std::to_string(command.Line) + ": " + std::string(message);
}

}  // namespace App
