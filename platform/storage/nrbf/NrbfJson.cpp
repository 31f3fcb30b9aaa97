#include "platform/storage/nrbf/NrbfJson.h"

#include <type_traits>
#include <variant>

#include "platform/storage/nrbf/NrbfFormat.h"

namespace Engine::Nrbf {

namespace {

void AppendString(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80) {
      char32_t codePoint = 0;
      const std::size_t length = Format::DecodeUtf8(text, pos, codePoint);
      if (length == 0) {
        out += "\\ufffd";
        ++pos;
      } else {
        out.append(text, pos, length);
        pos += length;
      }
      continue;
    }
    ++pos;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += HEX[byte >> 4];
          out += HEX[byte & 0xF];
        } else {
          out += static_cast<char>(byte);
        }
    }
  }
  out += '"';
}

void AppendNullableString(std::string& out, const NullableString& text) {
  if (text) {
    AppendString(out, *text);
  } else {
    out += "null";
  }
}

void AppendValue(std::string& out, int32_t value) {
  out += std::to_string(value);
}
void AppendValue(std::string& out, int64_t value) {
  out += std::to_string(value);
}
void AppendValue(std::string& out, bool value) {
  out += value ? "true" : "false";
}
void AppendValue(std::string& out, const NullableString& value) {
  AppendNullableString(out, value);
}

template <class List>
void AppendValue(std::string& out, const std::optional<List>& list) {
  if (!list) {
    out += "null";
    return;
  }
  out += '[';
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (i > 0) out += ',';
    if constexpr (std::is_same_v<List, StringList>) {
      AppendNullableString(out, (*list)[i]);
    } else {
      out += std::to_string((*list)[i]);
    }
  }
  out += ']';
}

}  // namespace

std::string ToJson(const Record& record) {
  std::string out = "{\"class\":";
  AppendString(out, record.ClassName);
  for (const Member& member : record.Members) {
    out += ',';
    AppendString(out, member.Name);
    out += ':';
    std::visit([&out](const auto& value) { AppendValue(out, value); }, member.Value);
  }
  out += '}';
  return out;
}

}  // namespace Engine::Nrbf
