#pragma once
// Reads one record from an MS-NRBF stream against a Schema.
//
// The reader is strict: it accepts only the layouts in which the .NET serializer can store a flat record
// of the kinds in NrbfRecord.h (in any library, with list arrays of any capacity, lists of the same type
// written as ClassWithId, strings shared through references in either direction, objects in any order the
// references allow), and rejects everything else with a FormatError that says what is wrong and where.
// Type names in the stream are only compared with the expected ones; nothing is created from them.
// Every count and length is checked against the bytes left before anything is allocated for it, and the
// ReadLimits cap what a small stream could otherwise inflate into (long runs of nulls, shared strings).

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/storage/nrbf/NrbfRecord.h"

namespace Engine::Nrbf {

// A stream that is not a valid record of the expected schema. what() reads "byte N: <what is wrong>".
class FormatError : public std::runtime_error {
 public:
  FormatError(std::size_t offset, const std::string& message);

  std::size_t Offset() const { return _offset; }           // where in the stream the fault was found
  const std::string& Message() const { return _message; }  // what() without the byte offset

 private:
  std::size_t _offset;
  std::string _message;
};

struct ReadLimits {
  std::size_t MaxItems = std::size_t{1} << 20;         // list items in the record, all lists together
  std::size_t MaxStringBytes = std::size_t{16} << 20;  // bytes of all strings, a shared one at every use
};

// The record in `stream`, whose class and members must be those of `schema`; any library name is
// accepted and returned. Throws FormatError. Like .NET, the reader stops at the MessageEnd record: the
// bytes after it are not read, and their count goes to `*trailingBytes` when it is given.
Record ReadRecord(std::span<const std::byte> stream, const Schema& schema, const ReadLimits& limits = {},
                  std::size_t* trailingBytes = nullptr);
// The same, for a stream whose class may be that of any of `schemas`; the class name picks the schema.
Record ReadRecord(std::span<const std::byte> stream, std::span<const Schema> schemas,
                  const ReadLimits& limits = {}, std::size_t* trailingBytes = nullptr);

}  // namespace Engine::Nrbf
