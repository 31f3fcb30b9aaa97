/*
 * Builds one JSON object per event in a buffer that is cleared and refilled each time.
 * SetSharedFields renders the session's constant fields once into _shared, and has to run again
 * whenever one of them changes, such as the session id. Each Encode method then opens the object
 * through Begin, adds its own fields and lets Finish append the shared ones and close it.
 */
#include "platform/services/analytics/EventEncoder.h"

#include <cmath>

#include "platform/assert/Assert.h"
#include "platform/json/JsonWriter.h"

namespace Engine::Analytics {

namespace {

constexpr size_t INITIAL_CAPACITY = 1024;  // a typical event is about 400 bytes

}  // namespace

EventEncoder::EventEncoder() {
  _shared.reserve(INITIAL_CAPACITY / 2);
  _buffer.reserve(INITIAL_CAPACITY);
}

void EventEncoder::SetSharedFields(const SharedFields& fields) {
  _shared.clear();
  JsonWriter json(_shared);
  json.BeginObject();
  json.Key("v").Integer(2);
  json.Key("user_id").String(fields.UserId);
  json.Key("sdk_version").String(fields.SdkVersion);
  json.Key("os_version").String(fields.OsVersion);
  json.Key("manufacturer").String(fields.Manufacturer);
  json.Key("device").String(fields.Device);
  json.Key("platform").String(fields.Platform);
  json.Key("session_id").String(fields.SessionId);
  json.Key("session_num").Integer(fields.SessionNum);
  if (!fields.Build.empty()) json.Key("build").String(fields.Build);
  json.EndObject();
}

std::string_view EventEncoder::EncodeSessionStart(int64_t clientTs) {
  JsonWriter json = Begin("user", clientTs);
  return Finish(json);
}

std::string_view EventEncoder::EncodeSessionEnd(int64_t clientTs, int64_t lengthSeconds) {
  JsonWriter json = Begin("session_end", clientTs);
  json.Key("length").Integer(lengthSeconds);
  return Finish(json);
}

std::string_view EventEncoder::EncodeProgression(std::string_view eventId, int64_t clientTs,
                                                 std::optional<int64_t> score) {
  JsonWriter json = Begin("progression", clientTs);
  json.Key("event_id").String(eventId);
  // Tests presence, not the number, so a score of 0 is still written.
  if (score) json.Key("score").Integer(*score);
  return Finish(json);
}

std::string_view EventEncoder::EncodeDesign(std::string_view eventId, int64_t clientTs,
                                            std::optional<double> value) {
  JsonWriter json = Begin("design", clientTs);
  json.Key("event_id").String(eventId);
  if (value) {
    // JSON has no form for NaN or infinity.
    KEL_ASSERT(std::isfinite(*value), "a number field is finite: the caller checks it before encoding");
    json.Key("value").Number(*value);
  }
  return Finish(json);
}

JsonWriter EventEncoder::Begin(std::string_view category, int64_t clientTs) {
  // This overwrites the text behind the view returned last time, so an eventId passed in must not
  // point into that earlier result.
  _buffer.clear();
  JsonWriter json(_buffer);
  json.BeginObject();
  json.Key("category").String(category);
  json.Key("client_ts").Integer(clientTs);
  return json;
}

std::string_view EventEncoder::Finish(JsonWriter& json) {
  // Takes the members of the _shared object into the open one, so the event stays a single flat
  // object.
  json.Members(_shared).EndObject();
  return _buffer;
}

}  // namespace Engine::Analytics
