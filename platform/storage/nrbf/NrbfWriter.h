#pragma once
// Writes a Record as the .NET BinaryFormatter writes an object of that shape, byte for byte:
//
//   stream header, BinaryLibrary, ClassWithMembersAndTypes with the member values (ints inline, strings
//   inline as BinaryObjectString, lists as references), then the lists in the order they were referenced
//   (the first List<T> of each element type with its full type, later ones as ClassWithId), then their
//   item arrays, then MessageEnd.
//
// Lists are written as .NET holds a list filled by Add calls on a new List<T>(): the items array is 0,
// 4, 8, 16, ... long, `_version` is the number of adds, and every empty list of one element type refers
// to the one shared empty array. Each string is an object of its own (see NrbfRecord.h).

#include <cstddef>
#include <vector>

#include "platform/storage/nrbf/NrbfRecord.h"

namespace Engine::Nrbf {

// The stream for `record`. Throws std::invalid_argument when a text is not valid UTF-8 (.NET strings
// cannot hold such bytes) or a list is longer than a .NET array can be.
std::vector<std::byte> WriteRecord(const Record& record);
// The same into `out`, which is cleared first; its storage is reused.
void WriteRecord(const Record& record, std::vector<std::byte>& out);

}  // namespace Engine::Nrbf
