#pragma once
// The pieces of MS-NRBF that the writer and the reader share: record and type codes, the .NET type
// names of the two list types, and the rules .NET follows when it sizes a List<T>. Internal to
// platform/storage/nrbf; game code uses NrbfWriter.h and NrbfReader.h.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine::Nrbf::Format {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Int32 = 8,
  Int64 = 9,
};

// The header every stream starts with: root object 1, no remoting headers (-1), format version 1.0.
inline constexpr int32_t ROOT_ID = 1;
inline constexpr int32_t LIBRARY_ID = 2;
inline constexpr int32_t NO_HEADERS_ID = -1;
inline constexpr int32_t MAJOR_VERSION = 1;
inline constexpr int32_t MINOR_VERSION = 0;

// List<T> as the .NET Framework (and Mono, which Unity uses) names it; newer runtimes forward the type to
// the same name when they serialize.
inline constexpr std::string_view STRING_LIST_TYPE =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view INT32_LIST_TYPE =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
// The serialized fields of List<T>, in declaration order.
inline constexpr std::string_view LIST_ITEMS = "_items";
inline constexpr std::string_view LIST_SIZE = "_size";
inline constexpr std::string_view LIST_VERSION = "_version";

// Largest array .NET allocates for a List<T> of references or ints (Array.MaxArrayLength).
inline constexpr int64_t MAX_ARRAY_LENGTH = 0x7FEFFFFF;

// The length of a List<T>'s items array after `count` Add calls on a new list: 0 while empty, then 4,
// doubling whenever it is full. -1 when .NET could not hold that many items.
int64_t ListCapacity(std::size_t count);

// True when `typeName` names List<T> of the given element ("System.String" or "System.Int32") in mscorlib,
// whatever version the assembly name carries.
bool IsListTypeName(std::string_view typeName, std::string_view elementType);

}  // namespace Engine::Nrbf::Format
