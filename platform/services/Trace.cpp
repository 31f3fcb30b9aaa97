#include "platform/services/Trace.h"

#include "platform/json/JsonWriter.h"
#include "platform/loop/Clock.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {
// Control characters other than \n, \r and \t are written as \u00XX, as traces always had them, so a
// trace compares byte for byte with those of earlier builds. Ten digits keep milliseconds for runs of days.
constexpr JsonOptions TRACE_JSON{.ShortControlEscapes = false, .DoubleDigits = 10};
}  // namespace

void Trace::AddSink(Sink sink) {
  if (_sinkCount == static_cast<int>(std::size(_sinks))) {
    Log::Error("Trace: too many sinks");
    return;
  }
  _sinks[_sinkCount++] = std::move(sink);
}

void Trace::Write(std::string_view ev, std::initializer_list<TraceField> fields) {
  if (_sinkCount == 0) return;
  _line.clear();
  JsonWriter json(_line, TRACE_JSON);
  json.BeginObject();
  json.Key("frame").Integer(static_cast<int64_t>(_clock.FrameCount()));
  json.Key("t").Number(_clock.UnscaledTime());
  json.Key("ev").String(ev);
  for (const TraceField& f : fields) {
    json.Key(f.Key);
    std::visit(
        [&json](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::nullptr_t>) {
            json.Null();
          } else if constexpr (std::is_same_v<V, bool>) {
            json.Bool(v);
          } else if constexpr (std::is_same_v<V, int64_t>) {
            json.Integer(v);
          } else if constexpr (std::is_same_v<V, double>) {
            json.Number(v);
          } else {
            json.String(v);
          }
        },
        f.Value);
  }
  json.EndObject();
  for (int i = 0; i < _sinkCount; ++i)
    _sinks[i](_line);
}

}  // namespace Engine
