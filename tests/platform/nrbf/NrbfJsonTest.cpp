/*
 * Checks the JSON that ToJson makes from a record: the class name first, then the members in the
 * record's order, with null for an absent string or list.
 */
#include "platform/storage/nrbf/NrbfJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/platform/nrbf/NrbfTestStreams.h"

namespace Engine::Nrbf::Test {
namespace {

TEST(NrbfJson, WritesTheClassThenEveryMember) {
  EXPECT_EQ(ToJson(ScoresRecord({.Names = StringList{"Neck01", std::nullopt},
                                 .Values = Int32List{87, -1},
                                 .Index = 1,
                                 .Label = std::nullopt})),
            R"({"class":"Tests.Scores","names":["Neck01",null],"values":[87,-1],"index":1,"label":null})");
  // The largest 64-bit integer has to come out digit for digit. The default items give [] where
  // the absent worn list gives null.
  EXPECT_EQ(
      ToJson(BagRecord({.Total = 9'223'372'036'854'775'807, .Worn = std::nullopt, .Label = "hat"})),
      R"({"class":"Tests.Bag","total":9223372036854775807,"items":[],"worn":null,"label":"hat","steps":0})");
  EXPECT_EQ(ToJson({"T", "L", {{"on", true}, {"off", false}}}), R"({"class":"T","on":true,"off":false})");
}

TEST(NrbfJson, EscapesText) {
  struct Case {
    std::string Text;
    const char* Json;
  };
  // The length 12 keeps the text after the embedded NUL. In the last case \xC3 is followed by a
  // space and gives one U+FFFD, while the three bytes of the surrogate give three.
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"quote \" and \\ backslash", R"("quote \" and \\ backslash")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("nul \0 unit \x1f", 12), R"("nul \u0000 unit \u001f")"},
      {"épaule 肩 🦴", "\"épaule 肩 🦴\""},
      {"broken \xC3 and \xED\xA0\x80", R"("broken \ufffd and \ufffd\ufffd\ufffd")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Json);
    const std::string json = ToJson({"T", "L", {{"s", NullableString(c.Text)}}});
    EXPECT_EQ(json, std::string(R"({"class":"T","s":)") + c.Json + "}");
    const nlohmann::json parsed = nlohmann::json::parse(json);  // throws on invalid JSON or UTF-8
    // Two members, class and s: the text has not broken out of its quotes into further ones.
    EXPECT_EQ(parsed.size(), 2U);
  }
}

}  // namespace
}  // namespace Engine::Nrbf::Test
