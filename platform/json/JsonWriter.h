#pragma once
// Writes JSON text into a string the caller owns: objects, arrays, keys and values, with the commas
// between them and no white space. Standard library only, so every library that writes JSON (the
// trace, the analytics events, the save dump) can link it without a JSON library in its headers.
//
//   std::string out;
//   JsonWriter json(out);
//   json.BeginObject().Key("frame").Integer(3).Key("ev").String("scene").EndObject();  // {"frame":3,...}
//
// The writer appends only; once `out` has grown to the size of the largest text, writing allocates nothing.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

enum class InvalidUtf8 {
  Keep,     // bytes of 0x80 and up are written as they are: the caller vouches for the text
  Replace,  // a byte that starts no valid UTF-8 sequence is written as \ufffd, one per byte
};

struct JsonOptions {
  InvalidUtf8 Utf8 = InvalidUtf8::Keep;
  bool ShortControlEscapes = true;  // \b and \f; false writes \u0008 and \u000c (\n, \r, \t stay short)
  int DoubleDigits = 0;             // significant digits of a double as printf's %.Ng, 1 to 17; 0 writes
                                    // the shortest text that reads back as the same double
};

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, JsonOptions options = {}) : _out(out), _options(options) {}

  // structure; nesting deeper than MAX_DEPTH is a programming error
  static constexpr int MAX_DEPTH = 32;
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view name);  // inside an object; the next value is this member's
  // Copies the members of an object written before (its whole text, braces included) into the open object.
  JsonWriter& Members(std::string_view objectText);

  // values
  JsonWriter& Null();
  JsonWriter& Bool(bool value);
  JsonWriter& Integer(int64_t value);
  JsonWriter& Number(double value);  // NaN and the infinities have no JSON form: written as null
  JsonWriter& String(std::string_view text);

 private:
  void BeforeItem();  // the comma between items, unless a key came just before
  void Open(char bracket);
  void Close(char bracket);

  std::string& _out;
  const JsonOptions _options;
  int _depth = 0;
  uint32_t _hasItems = 0;  // bit d - 1: the open container at depth d (1: outermost) holds an item already
  bool _afterKey = false;
};

}  // namespace Engine
