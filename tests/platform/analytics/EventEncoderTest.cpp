/*
 * Checks the JSON text of single events by parsing it back and comparing it with the expected
 * fields. An encoder is first given the shared fields and then writes one event per Encode call,
 * returning a view into a buffer it reuses. The tests therefore either copy the text or parse it
 * at once. The escaping test also looks at the raw text, which parsing would hide.
 */
#include "platform/services/analytics/EventEncoder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace Engine::Analytics {
namespace {

using nlohmann::json;

// Each of these values is set so that the expected JSON below can spell them out; a change here
// has to be made there too.
SharedFields TestFields() {
  SharedFields fields;
  fields.UserId = "0f8fad5b-d9cb-469f-a165-70867728950e";
  fields.SessionId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  fields.SessionNum = 3;
  fields.OsVersion = "linux 6.1.0";
  fields.Manufacturer = "unknown";
  fields.Device = "unknown";
  fields.Build = "0.1.0";
  return fields;
}

TEST(EventEncoderTest, WritesEachCategoryWithTheSharedFields) {
  EventEncoder encoder;
  encoder.SetSharedFields(TestFields());
  struct Case {
    const char* Name;
    std::string Text;
    json Expected;  // the event's own fields
  };
  // Each case copies the view out before the next Encode call reuses the buffer.
  const Case cases[] = {
      {"session start", std::string(encoder.EncodeSessionStart(1000)), {{"category", "user"}}},
      {"session end",
       std::string(encoder.EncodeSessionEnd(1000, 75)),
       {{"category", "session_end"}, {"length", 75}}},
      {"progression",
       std::string(encoder.EncodeProgression("Start:level_03", 1000, std::nullopt)),
       {{"category", "progression"}, {"event_id", "Start:level_03"}}},
      {"progression with score",
       std::string(encoder.EncodeProgression("Complete:level_03", 1000, 120)),
       {{"category", "progression"}, {"event_id", "Complete:level_03"}, {"score", 120}}},
      {"design",
       std::string(encoder.EncodeDesign("open_menu:menu_shop", 1000, std::nullopt)),
       {{"category", "design"}, {"event_id", "open_menu:menu_shop"}}},
      {"design with value",
       std::string(encoder.EncodeDesign("shop:rewarded_ad_coins:coin", 1000, 2.5)),
       {{"category", "design"}, {"event_id", "shop:rewarded_ad_coins:coin"}, {"value", 2.5}}},
  };
  const json shared = {
      {"v", 2},
      {"user_id", "0f8fad5b-d9cb-469f-a165-70867728950e"},
      {"client_ts", 1000},
      {"sdk_version", "rest api v2"},
      {"os_version", "linux 6.1.0"},
      {"manufacturer", "unknown"},
      {"device", "unknown"},
      {"platform", "linux"},
      {"session_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"},
      {"session_num", 3},
      {"build", "0.1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    json expected = shared;
    // Adds the case's own fields to the shared ones. Whole objects are compared, so a surplus
    // field, such as a score that was not given, fails as well as a missing one.
    expected.update(c.Expected);
    const json parsed = json::parse(c.Text, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << c.Text;
    EXPECT_EQ(parsed, expected);
  }
}

TEST(EventEncoderTest, LeavesOutAnEmptyBuild) {
  EventEncoder encoder;
  SharedFields fields = TestFields();
  // An empty build leaves the key out and is not written as an empty string.
  fields.Build.clear();
  encoder.SetSharedFields(fields);
  EXPECT_FALSE(json::parse(encoder.EncodeSessionStart(1)).contains("build"));
}

TEST(EventEncoderTest, EscapesEventIds) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"a\"b", "a\\\"b"},
      {"back\\slash", "back\\\\slash"},
      {"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
      {std::string("\x00\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
      {"caf\xc3\xa9 \x7f", "caf\xc3\xa9 \x7f"},  // UTF-8 and DEL pass through
      {"", ""},
  };
  EventEncoder encoder;
  encoder.SetSharedFields(TestFields());
  for (const auto& [input, expected] : cases) {
    const std::string event(encoder.EncodeDesign(input, 1, std::nullopt));
    // Searched in the raw text because JSON allows several spellings of one character, and a
    // parser would accept them all. The comma at the end also pins that another field follows.
    EXPECT_NE(event.find(",\"event_id\":\"" + expected + "\","), std::string::npos) << event;
    // And the escaped text reads back as the original.
    EXPECT_EQ(json::parse(event).at("event_id").get<std::string>(), input);
  }
}

TEST(EventEncoderTest, WritesValuesThatReadBackExactly) {
  EventEncoder encoder;
  encoder.SetSharedFields(TestFields());
  // Includes 0.1, which has no exact binary form, and 5e-324, the smallest positive double; both
  // are lost if too few digits are written.
  for (const double value : {0.0, 1.5, 100.0, -0.25, 0.1, 1e21, -123456789.125, 5e-324}) {
    const json parsed = json::parse(encoder.EncodeDesign("value_test", 1, value));
    EXPECT_EQ(parsed.at("value").get<double>(), value);
  }
  // The limits of int64_t need all their digits: a score that went through a double would come
  // back changed for INT64_MAX.
  for (const int64_t score : {int64_t{0}, int64_t{-7}, INT64_MAX, INT64_MIN}) {
    const json parsed = json::parse(encoder.EncodeProgression("Fail:x", 1, score));
    EXPECT_EQ(parsed.at("score").get<int64_t>(), score);
  }
}

// Shared fields need escaping like event ids, or a quote in a device name would break every event.
TEST(EventEncoderTest, EscapesSharedFields) {
  EventEncoder encoder;
  SharedFields fields = TestFields();
  fields.Device = "Desk \"top\"\n\\";
  encoder.SetSharedFields(fields);
  EXPECT_EQ(json::parse(encoder.EncodeSessionStart(1)).at("device"), "Desk \"top\"\n\\");
}

}  // namespace
}  // namespace Engine::Analytics
