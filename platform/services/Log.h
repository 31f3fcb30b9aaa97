#pragma once
// The log: four kinds, plain messages without prefix. Messages go to every listener; the world
// adds standard error and the trace, the test world a capture.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogKind { Info, Warning, Error, Exception };

const char* LogKindName(LogKind kind);  // "info", "warning", "error", "exception"

class Log {
 public:
  using Listener = std::function<void(LogKind, std::string_view)>;

  static void Info(std::string_view message) { Write(LogKind::Info, message); }
  static void Warning(std::string_view message) { Write(LogKind::Warning, message); }
  static void Error(std::string_view message) { Write(LogKind::Error, message); }
  static void Exception(std::string_view message) { Write(LogKind::Exception, message); }
  static void Exception(const std::exception& e) { Write(LogKind::Exception, e.what()); }
  static void Write(LogKind kind, std::string_view message);

  // Listeners in order of adding; returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace Engine
