/*
 * Checks the rules for event ids: the characters and length of a single part, ids built from a
 * progression status and up to three parts, and design ids of one to five parts. The colon
 * separates parts and is therefore refused inside one. The tables put accepted and refused input
 * side by side, mostly at the edges of a rule.
 */
#include "platform/services/analytics/EventId.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine::Analytics {
namespace {

// The longest part allowed and one character more, to pin the limit from both sides.
const std::string PART_64(64, 'a');
const std::string PART_65(65, 'a');

TEST(EventIdTest, ValidatesIdParts) {
  const std::pair<std::string, bool> cases[] = {
      {"level_03", true},     {"Level 3 (hard)!?", true},
      {"a-b_c.d", true},      {"tab\tand\nnewline", true},  // white space is allowed
      {PART_64, true},        {"", false},
      {PART_65, false},       {"a:b", false},  // a separator inside a part
      {"caf\xc3\xa9", false},                  // letters are ASCII only
      {"comma,", false},      {"slash/", false},
      {"quote\"", false},     {std::string("nul\0", 4), false},
  };
  for (const auto& [part, valid] : cases) {
    EXPECT_EQ(IsValidIdPart(part), valid) << "part \"" << part << "\"";
  }
}

TEST(EventIdTest, BuildsProgressionIds) {
  struct Case {
    ProgressionStatus Status;
    const char* Part1;
    const char* Part2;
    const char* Part3;
    const char* Expected;  // nullptr: refused
  };
  const Case cases[] = {
      {ProgressionStatus::Start, "level_03", "", "", "Start:level_03"},
      {ProgressionStatus::Fail, "level_03", "checkpoint_02", "", "Fail:level_03:checkpoint_02"},
      {ProgressionStatus::Complete, "world", "stage", "level", "Complete:world:stage:level"},
      {ProgressionStatus::Start, "", "", "", nullptr},
      {ProgressionStatus::Start, "level:03", "", "", nullptr},
      {ProgressionStatus::Start, "level_03", "", "level", nullptr},  // part3 needs part2
      {ProgressionStatus::Start, "level_03", "bad/part", "", nullptr},
      {ProgressionStatus::Start, "level_03", "ok", "bad,part", nullptr},
  };
  // One string serves all cases and starts out filled, so a refused build must be seen to clear it
  // and not leave the previous id behind.
  std::string id = "left over";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Part1) + "|" + c.Part2 + "|" + c.Part3);
    const bool built = BuildProgressionId(c.Status, c.Part1, c.Part2, c.Part3, id);
    EXPECT_EQ(built, c.Expected != nullptr);
    EXPECT_EQ(id, c.Expected ? c.Expected : "");
  }
}

TEST(EventIdTest, ValidatesDesignIds) {
  // The length limit holds for a part, not the whole id: content_ has 8 characters and the 56 left
  // of PART_64 bring that part to exactly 64.
  const std::pair<std::string, bool> cases[] = {
      {"open_menu", true},
      {"open_menu:menu_shop", true},
      {"shop:buy_hat:coin:Red Cap", true},
      {"a:b:c:d:e", true},
      {"content_unlock:content_" + PART_64.substr(8), true},
      {"a:b:c:d:e:f", false},  // six parts
      {"", false},
      {":a", false},
      {"a:", false},
      {"a::b", false},
      {"a:" + PART_65, false},
      {"tutorial_completed:step_2.5", true},
      {"bad|char", false},
  };
  for (const auto& [id, valid] : cases) {
    EXPECT_EQ(IsValidDesignId(id), valid) << "id \"" << id << "\"";
  }
}

}  // namespace
}  // namespace Engine::Analytics
