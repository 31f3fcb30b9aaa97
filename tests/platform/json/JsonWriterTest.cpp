/*
 * Checks the JSON text that JsonWriter appends to a caller's string, mostly by running tables of
 * inputs against the exact bytes expected. In the text and number tables nlohmann::json also reads
 * valid results back, so an expected text that is itself wrong fails too. The later tests build
 * documents through chained calls and watch where the commas fall, since the caller states only
 * structure and values. The options vary between tests: the treatment of invalid UTF-8, the
 * spelling of control characters and the digits of a double.
 */
#include "platform/json/JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace Engine {
namespace {

constexpr JsonOptions DEFAULTS{};
constexpr JsonOptions REPAIR{.Utf8 = InvalidUtf8::Replace};
constexpr JsonOptions UNICODE_CONTROLS{.ShortControlEscapes = false};

std::string Quoted(std::string_view text, const JsonOptions& options) {
  std::string out;
  JsonWriter(out, options).String(text);
  return out;
}

TEST(JsonWriterTest, EscapesText) {
  struct Case {
    const char* Name;
    JsonOptions Options;
    std::string Text;
    std::string Json;
    bool ValidUtf8 = true;  // of the input
  };
  // The length is passed because the first byte is NUL, at which a string built from a plain
  // literal would end.
  const std::string controls("\x00\x01\x1f\x7f", 4);
  const Case cases[] = {
      {"plain", DEFAULTS, "plain", R"("plain")"},
      {"empty", DEFAULTS, "", R"("")"},
      {"quote and backslash", DEFAULTS, "a\"b\\c", R"("a\"b\\c")"},
      {"short escapes", DEFAULTS, "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other controls; DEL passes", DEFAULTS, controls, "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\\b and \\f as \\u", UNICODE_CONTROLS, "\b\f\n\r\t\x07", R"("\u0008\u000c\n\r\t\u0007")"},
      {"UTF-8 passes", DEFAULTS, "épaule 肩 🦴", "\"épaule 肩 🦴\""},
      {"UTF-8 passes the repair", REPAIR, "épaule 肩 🦴 \xF4\x8F\xBF\xBF",
       "\"épaule 肩 🦴 \xF4\x8F\xBF\xBF\""},
      {"invalid bytes kept", DEFAULTS, "a\xC3 \xFF", "\"a\xC3 \xFF\"", false},
      // Each byte that starts no valid sequence becomes one U+FFFD; the bytes after it are read afresh.
      {"cut-off sequence", REPAIR, "a\xC3", R"("a\ufffd")", false},
      {"cut-off before ASCII", REPAIR, "\xE2\x82z", R"("\ufffd\ufffdz")", false},
      {"stray continuation", REPAIR, "\x80\xBF", R"("\ufffd\ufffd")", false},
      {"overlong", REPAIR, "\xC0\xAF\xE0\x80\xAF", R"("\ufffd\ufffd\ufffd\ufffd\ufffd")", false},
      {"surrogate", REPAIR, "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")", false},
      {"beyond U+10FFFF", REPAIR, "\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")", false},
      {"not a lead byte", REPAIR, "\xF8\xFF", R"("\ufffd\ufffd")", false},
      {"repair next to escapes", REPAIR, "\"\xFF\n", R"("\"\ufffd\n")", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Quoted(c.Text, c.Options), c.Json);
    // Valid text reads back as itself; repaired text is valid JSON whatever the input.
    const nlohmann::json parsed = nlohmann::json::parse(c.Json, nullptr, false);
    // Invalid input under the default options gets no parse check: its bytes are copied through,
    // so the result is not valid UTF-8 and therefore not JSON.
    if (c.ValidUtf8) {
      ASSERT_FALSE(parsed.is_discarded()) << c.Json;
      EXPECT_EQ(parsed.get<std::string>(), c.Text);
    } else if (c.Options.Utf8 == InvalidUtf8::Replace) {
      EXPECT_FALSE(parsed.is_discarded()) << c.Json;
    }
  }
}

TEST(JsonWriterTest, WritesNumbers) {
  struct Case {
    double Value;
    int Digits;  // JsonOptions::DoubleDigits
    const char* Json;
  };
  constexpr double INF = std::numeric_limits<double>::infinity();
  // Digits 0 asks for the shortest text that reads back as the same double; 10 asks for ten
  // significant digits without trailing zeros. So 86400 * 3 + 1/60 = 259200.01666... becomes
  // 259200.0167, and 12345678901, which has eleven digits, becomes 1.23456789e+10. JSON has no
  // infinity or NaN, so those turn into null at either setting.
  const Case cases[] = {
      {0.0, 0, "0"},
      {-0.0, 0, "-0"},
      {1.5, 0, "1.5"},
      {0.1, 0, "0.1"},
      {100.0, 0, "100"},
      {1e21, 0, "1e+21"},
      {5e-324, 0, "5e-324"},
      {-123456789.125, 0, "-123456789.125"},
      {1.0 / 3.0, 0, "0.3333333333333333"},
      {1.0 / 3.0, 10, "0.3333333333"},
      {3.0 / 60.0, 10, "0.05"},
      {86400.0 * 3 + 1.0 / 60.0, 10, "259200.0167"},
      {1e-5, 10, "1e-05"},
      {12345678901.0, 10, "1.23456789e+10"},
      {std::nan(""), 0, "null"},
      {INF, 0, "null"},
      {-INF, 10, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Json);
    std::string out;
    JsonWriter(out, {.DoubleDigits = c.Digits}).Number(c.Value);
    EXPECT_EQ(out, c.Json);
    if (!std::isfinite(c.Value)) continue;
    if (c.Digits == 0) {
      // This comparison takes -0.0 and 0.0 as equal; the sign of zero is checked by the text above
      // alone.
      EXPECT_EQ(nlohmann::json::parse(out).get<double>(), c.Value) << "reads back exactly";
    } else {
      char printed[32];
      std::snprintf(printed, sizeof printed, "%.*g", c.Digits, c.Value);
      EXPECT_EQ(out, printed) << "the same text as printf's %g";
    }
  }
  // INT64_MIN has no positive counterpart in 64 bits, so a writer that negated first and then
  // printed digits would fail here.
  for (const int64_t value : {int64_t{0}, int64_t{-7}, INT64_MAX, INT64_MIN}) {
    std::string out;
    JsonWriter(out).Integer(value);
    EXPECT_EQ(out, std::to_string(value));
  }
}

TEST(JsonWriterTest, PutsCommasBetweenItemsAtEveryDepth) {
  std::string out;
  JsonWriter json(out);
  json.BeginObject();
  json.Key("a").Integer(1);
  // The array stays open at the end of this statement and the next one goes on inside it. An empty
  // {} or [] counts as an item, so a comma must follow it.
  json.Key("list").BeginArray().Integer(1).Null().BeginObject().EndObject().BeginArray().EndArray();
  json.BeginObject().Key("x").Bool(true).Key("y").Bool(false).EndObject().EndArray();
  json.Key("nested").BeginObject().Key("k").String("v").EndObject();
  json.Key("last").Number(0.5);
  json.EndObject();
  // json is still alive here: the text has to be in out as soon as EndObject returns, not when the
  // writer is destroyed.
  EXPECT_EQ(out, R"({"a":1,"list":[1,null,{},[],{"x":true,"y":false}],"nested":{"k":"v"},"last":0.5})");
}

TEST(JsonWriterTest, KeysAreEscapedLikeValues) {
  std::string out;
  JsonWriter(out, REPAIR).BeginObject().Key("a\"\xFF").Integer(1).EndObject();
  EXPECT_EQ(out, R"({"a\"\ufffd":1})");
}

TEST(JsonWriterTest, CopiesTheMembersOfAWrittenObject) {
  struct Case {
    const char* Name;
    const char* Before;  // a member written before the copy, or none
    const char* Copied;
    const char* Json;
  };
  const Case cases[] = {
      {"after a member", "a", R"({"x":1,"y":[2]})", R"({"a":0,"x":1,"y":[2],"z":0})"},
      {"as the first members", nullptr, R"({"x":1})", R"({"x":1,"z":0})"},
      {"an empty object adds nothing", "a", "{}", R"({"a":0,"z":0})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string out = "line:";  // the writer appends to what the string holds
    JsonWriter json(out);
    json.BeginObject();
    if (c.Before) json.Key(c.Before).Integer(0);
    // Members takes the text of a whole object and adds what stands between its braces. An empty
    // object must not leave a comma of its own: with "a" written and {} copied, the result is
    // {"a":0,"z":0}.
    json.Members(c.Copied).Key("z").Integer(0).EndObject();
    EXPECT_EQ(out, std::string("line:") + c.Json);
  }
}

}  // namespace
}  // namespace Engine
