#pragma once
// The trace: one JSON object per line for each thing the game did that a tester looks for. Each
// line has "frame", "t" (unscaled seconds since start-up), "ev" (the kind) and the event's fields.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class Clock;

using TraceValue = std::variant<std::nullptr_t, bool, int64_t, double, std::string_view>;

struct TraceField {
  std::string_view key;
  TraceValue value;
  TraceField(std::string_view k, std::nullptr_t) : key(k), value(nullptr) {}
  TraceField(std::string_view k, bool v) : key(k), value(v) {}
  TraceField(std::string_view k, int v) : key(k), value(int64_t{v}) {}
  TraceField(std::string_view k, int64_t v) : key(k), value(v) {}
  TraceField(std::string_view k, double v) : key(k), value(v) {}
  TraceField(std::string_view k, float v) : key(k), value(double{v}) {}
  TraceField(std::string_view k, std::string_view v) : key(k), value(v) {}
  TraceField(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
  TraceField(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
};

class Trace {
 public:
  using Sink = std::function<void(std::string_view line)>;  // one line, without the newline

  explicit Trace(const Clock& clock) : _clock(clock) {}

  // Adds a sink; every line goes to all sinks. Without sinks nothing is formatted.
  void AddSink(Sink sink);
  bool Enabled() const { return _sinkCount > 0; }

  void Write(std::string_view ev, std::initializer_list<TraceField> fields = {});

 private:
  const Clock& _clock;
  std::function<void(std::string_view)> _sinks[4];
  int _sinkCount = 0;
  std::string _line;  // reused
};

}  // namespace Engine
