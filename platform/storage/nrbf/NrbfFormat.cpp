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

}  // namespace Engine::Nrbf::Format
