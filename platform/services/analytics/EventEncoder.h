#pragma once
// Writes collector events as JSON objects into one reused buffer. The fields shared by every event of a
// session are escaped once, when the session starts, and copied into each event; once the buffer has grown to
// the size of the largest event, encoding allocates nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class JsonWriter;
}

namespace Engine::Analytics {

// The fields every event carries besides its category, id, client_ts and own values.
struct SharedFields {
  std::string UserId;      // the same on every launch
  std::string SessionId;   // lower-case UUID
  int64_t SessionNum = 1;  // 1 and up, kept across launches
  std::string SdkVersion = "rest api v2";
  std::string OsVersion = "linux 0.0.0";
  std::string Manufacturer = "unknown";
  std::string Device = "unknown";  // at most 64 characters
  std::string Platform = "linux";
  std::string Build;  // left out when empty
};

class EventEncoder {
 public:
  EventEncoder();

  void SetSharedFields(const SharedFields& fields);

  // Each returns a view of the reused buffer, valid until the next Encode call. Ids are written as given
  // (escaped); checking them is the caller's job. clientTs is unix seconds.
  std::string_view EncodeSessionStart(int64_t clientTs);
  std::string_view EncodeSessionEnd(int64_t clientTs, int64_t lengthSeconds);
  std::string_view EncodeProgression(std::string_view eventId, int64_t clientTs,
                                     std::optional<int64_t> score);
  std::string_view EncodeDesign(std::string_view eventId, int64_t clientTs,
                                std::optional<double> value);  // value must be finite

 private:
  JsonWriter Begin(std::string_view category, int64_t clientTs);  // opens the event in _buffer
  std::string_view Finish(JsonWriter& json);                      // adds the shared fields, closes

  std::string _shared;  // {"v":2,"user_id":"...",...} for the current session
  std::string _buffer;  // the event being written
};

}  // namespace Engine::Analytics
