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
  std::string_view Key;
  TraceValue Value;
  TraceField(std::string_view k, std::nullptr_t) : Key(k), Value(nullptr) {}
  TraceField(std::string_view k, bool v) : Key(k), Value(v) {}
  TraceField(std::string_view k, int v) : Key(k), Value(int64_t{v}) {}
  TraceField(std::string_view k, int64_t v) : Key(k), Value(v) {}
  TraceField(std::string_view k, double v) : Key(k), Value(v) {}
  TraceField(std::string_view k, float v) : Key(k), Value(double{v}) {}
  TraceField(std::string_view k, std::string_view v) : Key(k), Value(v) {}
  TraceField(std::string_view k, const char* v) : Key(k), Value(std::string_view(v)) {}
  TraceField(std::string_view k, const std::string& v) : Key(k), Value(std::string_view(v)) {}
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
