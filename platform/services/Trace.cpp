#include "platform/services/Trace.h"

#include <cmath>
#include <cstdio>

#include "platform/loop/Clock.h"
#include "platform/services/Log.h"

namespace Engine {

void Trace::AddSink(Sink sink) {
  if (_sinkCount == static_cast<int>(std::size(_sinks))) {
    Log::Error("Trace: too many sinks");
    return;
  }
  _sinks[_sinkCount++] = std::move(sink);
}

void Trace::AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

namespace {
void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);  // keeps milliseconds for runs of days
  out += buf;
}
}  // namespace

void Trace::Write(std::string_view ev, std::initializer_list<TraceField> fields) {
  if (_sinkCount == 0) return;
  _line.clear();
  _line += "{\"frame\":";
  _line += std::to_string(_clock.FrameCount());
  _line += ",\"t\":";
  AppendNumber(_line, _clock.UnscaledTime());
  _line += ",\"ev\":";
  AppendJsonString(_line, ev);
  for (const TraceField& f : fields) {
    _line.push_back(',');
    AppendJsonString(_line, f.key);
    _line.push_back(':');
    std::visit(
        [this](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::nullptr_t>) {
            _line += "null";
          } else if constexpr (std::is_same_v<V, bool>) {
            _line += v ? "true" : "false";
          } else if constexpr (std::is_same_v<V, int64_t>) {
            _line += std::to_string(v);
          } else if constexpr (std::is_same_v<V, double>) {
            AppendNumber(_line, v);
          } else {
            AppendJsonString(_line, v);
          }
        },
        f.value);
  }
  _line.push_back('}');
  for (int i = 0; i < _sinkCount; ++i)
    _sinks[i](_line);
}

}  // namespace Engine
