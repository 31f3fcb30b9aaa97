/*
 * Appends JSON tokens to the caller's string and decides on commas from three fields: the depth,
 * one bit per open container and whether a key was just written. Values, keys and opening brackets
 * pass through BeforeItem exactly once before their text goes out, and a new value method must do
 * the same. The kind of the open container is not recorded, so pairing the brackets is up to the
 * caller.
 */
#include "platform/json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include "platform/assert/Assert.h"
#include "platform/unicode/Utf8.h"

namespace Engine {

namespace {

// Writes text as a JSON string, quotes included.
void AppendQuoted(std::string& out, std::string_view text, const JsonOptions& options) {
  static constexpr char HEX[] = "0123456789abcdef";
  out.push_back('"');
  const bool repair = options.Utf8 == InvalidUtf8::Replace;
  std::size_t plainStart = 0;  // runs of bytes that need no escape are copied in one append
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if (!repair) continue;
      if (char32_t codePoint = 0; const std::size_t length = Utf8::Decode(text, i, codePoint)) {
        // The loop's own increment covers the last byte: a three-byte sequence at 4 moves i to 6,
        // and the next pass starts at 7.
        i += length - 1;
        continue;
      }
    } else if (c >= 0x20 && c != '"' && c != '\\') {
      continue;
    }
    // Flushes the plain run before the escape. For ab"c, the quote at 2 flushes ab and restarts
    // the run at 3; the append after the loop writes c.
    out.append(text.data() + plainStart, i - plainStart);
    plainStart = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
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
      case '\b':
        out.append(options.ShortControlEscapes ? "\\b" : "\\u0008");
        break;
      case '\f':
        out.append(options.ShortControlEscapes ? "\\f" : "\\u000c");
        break;
      default:
        if (c >= 0x80) {  // under repair, a byte that starts no valid sequence
          out.append("\\ufffd");
        } else {
          const char escape[] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 0xF]};
          out.append(escape, sizeof(escape));
        }
    }
  }
  out.append(text.data() + plainStart, text.size() - plainStart);
  out.push_back('"');
}

}  // namespace

JsonWriter& JsonWriter::BeginObject() {
  Open('{');
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  Close('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Open('[');
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  Close(']');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  KEL_ASSERT(_depth > 0 && !_afterKey, "a key goes inside an object, before its value");
  BeforeItem();
  AppendQuoted(_out, name, _options);
  _out.push_back(':');
  // Set only after BeforeItem, which would otherwise clear it at once; the value's own BeforeItem
  // then uses it to skip the comma after the colon.
  _afterKey = true;
  return *this;
}

JsonWriter& JsonWriter::Members(std::string_view objectText) {
  KEL_ASSERT(_depth > 0 && !_afterKey, "members go inside an object, not after a key");
  KEL_ASSERT(objectText.size() >= 2 && objectText.front() == '{' && objectText.back() == '}',
             "members come from a whole object's text");
  const std::string_view members = objectText.substr(1, objectText.size() - 2);
  // An empty object must leave before BeforeItem, which could write a comma with nothing after it.
  if (members.empty()) return *this;
  BeforeItem();
  _out.append(members);
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeItem();
  _out.append("null");
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeItem();
  _out.append(value ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::Integer(int64_t value) {
  BeforeItem();
  // The longest value, the minimum int64_t, takes 20 characters; to_chars adds no terminator, so
  // the append relies on end.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
  KEL_ASSERT(error == std::errc(), "the digit buffer holds any 64-bit integer");
  _out.append(digits, end);
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  // Comes before BeforeItem because Null calls it itself; a second call could write a stray comma.
  if (!std::isfinite(value)) return Null();
  BeforeItem();
  KEL_ASSERT(_options.DoubleDigits >= 0 && _options.DoubleDigits <= 17,
             "DoubleDigits is 0 (shortest) or a precision up to 17");
  char digits[32];  // at most 24 characters: sign, 17 digits, point and a three-digit exponent
  const auto [end, error] = _options.DoubleDigits == 0
                                ? std::to_chars(digits, digits + sizeof(digits), value)
                                : std::to_chars(digits, digits + sizeof(digits), value,
                                                std::chars_format::general, _options.DoubleDigits);
  KEL_ASSERT(error == std::errc(), "the digit buffer holds any double");
  _out.append(digits, end);
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeItem();
  AppendQuoted(_out, text, _options);
  return *this;
}

// In [1,2], the 1 finds its container's bit clear and sets it, and the 2 finds it set and writes
// the comma.
void JsonWriter::BeforeItem() {
  if (_afterKey) {
    _afterKey = false;
    return;
  }
  // Top-level values get no separator, and depth 0 has no bit to shift to.
  if (_depth == 0) return;
  const uint32_t bit = 1u << (_depth - 1);
  if (_hasItems & bit) _out.push_back(',');
  _hasItems |= bit;
}

void JsonWriter::Open(char bracket) {
  KEL_ASSERT(_depth < MAX_DEPTH, "JSON nests deeper than the writer tracks");
  // Runs before the depth grows, since the bracket is an item of the enclosing container.
  BeforeItem();
  _out.push_back(bracket);
  ++_depth;
  // Clears what an earlier container at this depth left behind, as Close does not; otherwise the
  // second inner array of [[1],[2]] would start with a comma.
  _hasItems &= ~(1u << (_depth - 1));
}

void JsonWriter::Close(char bracket) {
  KEL_ASSERT(_depth > 0 && !_afterKey, "a close matches an open and follows a value, not a key");
  --_depth;
  _out.push_back(bracket);
}

}  // namespace Engine
