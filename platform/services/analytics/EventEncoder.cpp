#include "platform/services/analytics/EventEncoder.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace Engine::Analytics {

namespace {

constexpr size_t INITIAL_CAPACITY = 1024;  // a typical event is about 400 bytes

void AppendInteger(std::string& out, int64_t value) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
  assert(error == std::errc());
  out.append(digits, end);
}

void AppendNumber(std::string& out, double value) {
  assert(std::isfinite(value));
  char digits[32];  // the shortest form that reads back exactly, at most 24 characters
  const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
  assert(error == std::errc());
  out.append(digits, end);
}

void AppendStringField(std::string& out, std::string_view name, std::string_view value) {
  out.append(",\"").append(name).append("\":\"");
  EventEncoder::AppendEscaped(out, value);
  out.append(1, '"');
}

void AppendIntegerField(std::string& out, std::string_view name, int64_t value) {
  out.append(",\"").append(name).append("\":");
  AppendInteger(out, value);
}

}  // namespace

EventEncoder::EventEncoder() {
  _shared.reserve(INITIAL_CAPACITY / 2);
  _buffer.reserve(INITIAL_CAPACITY);
}

void EventEncoder::SetSharedFields(const SharedFields& fields) {
  _shared.clear();
  AppendIntegerField(_shared, "v", 2);
  AppendStringField(_shared, "user_id", fields.UserId);
  AppendStringField(_shared, "sdk_version", fields.SdkVersion);
  AppendStringField(_shared, "os_version", fields.OsVersion);
  AppendStringField(_shared, "manufacturer", fields.Manufacturer);
  AppendStringField(_shared, "device", fields.Device);
  AppendStringField(_shared, "platform", fields.Platform);
  AppendStringField(_shared, "session_id", fields.SessionId);
  AppendIntegerField(_shared, "session_num", fields.SessionNum);
  if (!fields.Build.empty()) AppendStringField(_shared, "build", fields.Build);
}

std::string_view EventEncoder::EncodeSessionStart(int64_t clientTs) {
  Begin("user", clientTs);
  return Finish();
}

std::string_view EventEncoder::EncodeSessionEnd(int64_t clientTs, int64_t lengthSeconds) {
  Begin("session_end", clientTs);
  AppendIntegerField(_buffer, "length", lengthSeconds);
  return Finish();
}

std::string_view EventEncoder::EncodeProgression(std::string_view eventId, int64_t clientTs,
                                                 std::optional<int64_t> score) {
  Begin("progression", clientTs);
  AppendStringField(_buffer, "event_id", eventId);
  if (score) AppendIntegerField(_buffer, "score", *score);
  return Finish();
}

std::string_view EventEncoder::EncodeDesign(std::string_view eventId, int64_t clientTs,
                                            std::optional<double> value) {
  Begin("design", clientTs);
  AppendStringField(_buffer, "event_id", eventId);
  if (value) {
    _buffer.append(",\"value\":");
    AppendNumber(_buffer, *value);
  }
  return Finish();
}

void EventEncoder::AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  if (text.empty()) return;
  size_t plainStart = 0;  // runs of characters that need no escape are copied in one append
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plainStart, i - plainStart);
    plainStart = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 0xF]};
        out.append(escape, sizeof(escape));
      }
    }
  }
  out.append(text.data() + plainStart, text.size() - plainStart);
}

void EventEncoder::Begin(std::string_view category, int64_t clientTs) {
  _buffer.clear();
  _buffer.append("{\"category\":\"").append(category).append(1, '"');
  AppendIntegerField(_buffer, "client_ts", clientTs);
}

std::string_view EventEncoder::Finish() {
  _buffer.append(_shared).append(1, '}');
  return _buffer;
}

}  // namespace Engine::Analytics
