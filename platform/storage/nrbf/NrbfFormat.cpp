#include "platform/storage/nrbf/NrbfFormat.h"

#include <algorithm>
#include <cstring>

namespace Engine::Nrbf::Format {

int64_t ListCapacity(std::size_t count) {
  if (count == 0) return 0;
  if (count > static_cast<std::size_t>(MAX_ARRAY_LENGTH)) return -1;
  // List<T>.EnsureCapacity: 4 at the first add, then twice the old length, held at the array limit.
  int64_t capacity = 4;
  while (capacity < static_cast<int64_t>(count)) {
    capacity = std::min(capacity * 2, MAX_ARRAY_LENGTH);
  }
  return capacity;
}

bool IsListTypeName(std::string_view typeName, std::string_view elementType) {
  constexpr std::string_view PREFIX = "System.Collections.Generic.List`1[[";
  constexpr std::string_view ASSEMBLY = ", mscorlib";
  constexpr std::string_view SUFFIX = "]]";
  if (!typeName.starts_with(PREFIX) || !typeName.ends_with(SUFFIX)) return false;
  std::string_view argument = typeName.substr(PREFIX.size(), typeName.size() - PREFIX.size() - SUFFIX.size());
  if (!argument.starts_with(elementType)) return false;
  argument.remove_prefix(elementType.size());
  if (!argument.starts_with(ASSEMBLY)) return false;
  argument.remove_prefix(ASSEMBLY.size());
  // What follows the assembly's simple name is its version, culture and key token: ", Version=...".
  if (!argument.empty() && !argument.starts_with(",")) return false;
  for (const char c : argument) {
    if (c == '[' || c == ']') return false;
  }
  return true;
}

std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint) {
  const auto byteAt = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byteAt(pos + i);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // ASCII runs are the common case; skip them eight bytes at a time, without decoding.
    uint64_t eight = 0;
    if (text.size() - pos >= sizeof eight) {
      std::memcpy(&eight, text.data() + pos, sizeof eight);
      if ((eight & 0x8080808080808080ULL) == 0) {
        pos += sizeof eight;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text, pos, codePoint);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

}  // namespace Engine::Nrbf::Format
