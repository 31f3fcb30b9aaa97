#include "platform/storage/nrbf/NrbfJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/platform/nrbf/NrbfTestStreams.h"

namespace Engine::Nrbf::Test {
namespace {

TEST(NrbfJson, WritesTheClassThenEveryMember) {
  EXPECT_EQ(ToJson(GalleryRecord({.passedLevels = StringList{"Neck01", std::nullopt},
                                  .highscores = Int32List{87, -1},
                                  .activeLevelIndex = 1,
                                  .activeLevelID = std::nullopt,
                                  .stage = 2,
                                  .checkpoint = 0,
                                  .totalPlayedLevelCount = 9})),
            R"({"class":"KelTemplateNamespace.GalleryModule+SaveData","passedLevels":["Neck01",null],)"
            R"("highscores":[87,-1],"activeLevelIndex":1,"activeLevelID":null,"stage":2,"checkpoint":0,)"
            R"("totalPlayedLevelCount":9})");
  EXPECT_EQ(
      ToJson(ShopRecord(
          {.coins = 9'223'372'036'854'775'807, .equippedItems = std::nullopt, .nextFreeUnlock = "hat"})),
      R"({"class":"KelTemplateNamespace.ShopModule+SaveData","coins":9223372036854775807,)"
      R"("unlockedItems":[],"equippedItems":null,"nextFreeUnlock":"hat","nextFreeUnlockProgress":0})");
  EXPECT_EQ(ToJson({"T", "L", {{"on", true}, {"off", false}}}), R"({"class":"T","on":true,"off":false})");
}

TEST(NrbfJson, EscapesText) {
  struct Case {
    std::string text;
    const char* json;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"quote \" and \\ backslash", R"("quote \" and \\ backslash")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("nul \0 unit \x1f", 12), R"("nul \u0000 unit \u001f")"},
      {"épaule 肩 🦴", "\"épaule 肩 🦴\""},
      {"broken \xC3 and \xED\xA0\x80", R"("broken \ufffd and \ufffd\ufffd\ufffd")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string json = ToJson({"T", "L", {{"s", NullableString(c.text)}}});
    EXPECT_EQ(json, std::string(R"({"class":"T","s":)") + c.json + "}");
    const nlohmann::json parsed = nlohmann::json::parse(json);  // throws on invalid JSON or UTF-8
    EXPECT_EQ(parsed.size(), 2U);
  }
}

}  // namespace
}  // namespace Engine::Nrbf::Test
