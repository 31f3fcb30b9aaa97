/*
 * Decodes an MS-NRBF byte stream into a Record in two passes. The first walks the records in
 * stream order and fills flat tables of libraries, classes, members, objects, value slots and
 * array entries, keeping references as bare ids because a target may come later. The ids are then
 * indexed, and the second pass starts at the root object, checks it against a schema and follows
 * references to build the values. Names and texts in the tables are views into the caller's bytes,
 * which must stay alive during the read. A broken rule throws FormatError with a byte offset.
 */
#include "platform/storage/nrbf/NrbfReader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/storage/nrbf/NrbfFormat.h"
#include "platform/unicode/Utf8.h"

namespace Engine::Nrbf {

// what() gives the combined text, such as "byte 12: ...", while the offset and the bare message
// are also kept apart.
FormatError::FormatError(std::size_t offset, const std::string& message)
    : std::runtime_error("byte " + std::to_string(offset) + ": " + message),
      _offset(offset),
      _message(message) {}

namespace {

using Format::BinaryType;
using Format::PrimitiveType;
using Format::RecordType;

std::string Quote(std::string_view text) {
  return "'" + std::string(text) + "'";
}
std::string Num(int64_t value) {
  return std::to_string(value);
}

// Names a record type with its article for use inside a sentence: 9 gives "a MemberReference
// record", 15 "an ArraySinglePrimitive record" and 18 "an unknown record type 18". The table is
// indexed by the numeric code, so its order must match the values of RecordType.
std::string DescribeRecordType(uint8_t type) {
  static constexpr std::string_view NAMES[] = {"SerializedStreamHeader",
                                               "ClassWithId",
                                               "SystemClassWithMembers",
                                               "ClassWithMembers",
                                               "SystemClassWithMembersAndTypes",
                                               "ClassWithMembersAndTypes",
                                               "BinaryObjectString",
                                               "BinaryArray",
                                               "MemberPrimitiveTyped",
                                               "MemberReference",
                                               "ObjectNull",
                                               "MessageEnd",
                                               "BinaryLibrary",
                                               "ObjectNullMultiple256",
                                               "ObjectNullMultiple",
                                               "ArraySinglePrimitive",
                                               "ArraySingleObject",
                                               "ArraySingleString"};
  if (type < std::size(NAMES)) {
    const std::string_view name = NAMES[type];
    return (std::string_view("AEIOU").find(name.front()) != std::string_view::npos ? "an " : "a ") +
           std::string(name) + " record";
  }
  return "an unknown record type " + Num(type);
}

// Little-endian reads with bounds checks; every failure names the offset it happened at.
class Cursor {
 public:
  explicit Cursor(std::span<const std::byte> data) : _data(data) {}

  std::size_t Offset() const { return _pos; }
  std::size_t Remaining() const { return _data.size() - _pos; }

  // Static, so that checks on the tables can report an offset long after the cursor has moved past
  // it.
  [[noreturn]] static void Fail(std::size_t at, const std::string& message) {
    throw FormatError(at, message);
  }

  // Runs before any byte is taken, so a short read fails at the start of the field and ByteAt is
  // not reached with a position past the end.
  void Need(std::size_t count, std::string_view what) const {
    if (Remaining() < count) Fail(_pos, "the stream ends inside " + std::string(what));
  }
  // Makes no bounds check of its own: the caller must have compared the count with Remaining()
  // first, as ParseInt32Array does. A position past the end would make the subtraction in
  // Remaining() wrap.
  void Skip(std::size_t count) { _pos += count; }

  uint8_t U8(std::string_view what) {
    Need(1, what);
    return ByteAt(_pos++);
  }
  int32_t I32(std::string_view what) {
    Need(4, what);
    const int32_t value = Int32At(_pos);
    _pos += 4;
    return value;
  }
  int64_t I64(std::string_view what) {
    Need(8, what);
    uint64_t value = 0;
    // Builds the number from the highest byte, at _pos + 7, down to the lowest at _pos. The work
    // is done unsigned, and the final cast gives negative values back their sign.
    for (int i = 7; i >= 0; --i) {
      value = (value << 8) | ByteAt(_pos + static_cast<std::size_t>(i));
    }
    _pos += 8;
    return static_cast<int64_t>(value);
  }
  // An object or library id: positive, as .NET numbers them.
  int32_t Id(std::string_view what) {
    // Taken before I32 moves the cursor, so the message points at the id and not at the byte after
    // it.
    const std::size_t at = _pos;
    const int32_t id = I32(what);
    if (id <= 0) Fail(at, "the id " + Num(id) + " in " + std::string(what) + " is not positive");
    return id;
  }
  // A length-prefixed UTF-8 string; the view points into the stream.
  std::string_view Text(std::string_view what) {
    const std::size_t at = _pos;
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t part = U8(what);
      // Five groups of 7 bits carry 31 bits: the fifth may hold only the top 3 and must end the number.
      if (shift == 28 && part > 0x07) {
        Fail(at, "the length of " + std::string(what) + " does not fit in 31 bits");
      }
      // The length comes in groups of 7 bits, lowest first, and a set top bit means another group
      // follows. The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
      length |= static_cast<uint32_t>(part & 0x7F) << shift;
      if ((part & 0x80) == 0) break;
    }
    // Must come before the view is made, which would otherwise reach past the end of the stream.
    if (length > Remaining()) {
      Fail(at, std::string(what) + " is " + Num(length) + " bytes long but only " +
                   Num(static_cast<int64_t>(Remaining())) + " bytes are left");
    }
    const std::string_view text(reinterpret_cast<const char*>(_data.data()) + _pos, length);
    // Class, member and library names and string values all pass through here, so later code can
    // copy them into messages and results as valid UTF-8 without checking again.
    if (!Utf8::IsValid(text)) Fail(at, std::string(what) + " is not valid UTF-8");
    _pos += length;
    return text;
  }

  // Reads at an absolute position without moving the cursor and without a bounds check. I32 calls
  // Need first; ResolveInt32List relies on the length check made in ParseInt32Array.
  int32_t Int32At(std::size_t pos) const {
    const uint32_t value = static_cast<uint32_t>(ByteAt(pos)) | static_cast<uint32_t>(ByteAt(pos + 1)) << 8 |
                           static_cast<uint32_t>(ByteAt(pos + 2)) << 16 |
                           static_cast<uint32_t>(ByteAt(pos + 3)) << 24;
    return static_cast<int32_t>(value);
  }

 private:
  uint8_t ByteAt(std::size_t pos) const { return static_cast<uint8_t>(_data[pos]); }

  std::span<const std::byte> _data;
  std::size_t _pos = 0;
};

// Offset is where the record's type byte stands. Used is set by ResolveRoot for the library of the
// root's class and read by CheckEverythingUsed.
struct LibraryInfo {
  int32_t Id = 0;
  std::string_view Name;
  std::size_t Offset = 0;
  bool Used = false;
};

struct MemberInfo {
  std::string_view Name;
  BinaryType Type = BinaryType::Primitive;
  PrimitiveType Primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray members
  std::string_view ClassName;                      // SystemClass members
};

// The metadata of a class record; ClassWithId records share it.
struct ClassInfo {
  int32_t ObjectId = 0;  // the object whose record carried the metadata
  std::string_view Name;
  bool System = false;  // SystemClassWithMembersAndTypes: a class of the runtime library
  int32_t LibraryId = 0;
  std::size_t Offset = 0;
  uint32_t FirstMember = 0;
  uint32_t MemberCount = 0;
};

// The kinds of object the first pass can record. The kind decides which fields of ObjectInfo carry
// meaning.
enum class ObjectType : uint8_t { String, Class, StringArray, Int32Array };

// One object of the stream, whatever its kind. Count is the number of value slots for a class
// object, but the number of non-null entries for a string array: an array of 4 slots with 2
// strings has Length 4 and Count 2.
struct ObjectInfo {
  ObjectType Type = ObjectType::String;
  int32_t Id = 0;
  std::size_t Offset = 0;
  std::string_view Text;    // String
  uint32_t ClassIndex = 0;  // Class
  uint32_t First = 0;       // Class: first value slot; StringArray: first entry
  uint32_t Count = 0;
  int32_t Length = 0;          // arrays: the slot count
  std::size_t DataOffset = 0;  // Int32Array: where the raw values start
};

enum class SlotKind : uint8_t { Null, Reference, Number };

// One member value of a class object: a primitive, a reference to an object (inline strings included)
// or null.
struct Slot {
  SlotKind Kind = SlotKind::Null;
  // The number itself for a Number slot, with a bool as 0 or 1, and the id of the target for a
  // Reference. It is 64 bits wide so that a long fits unchanged.
  int64_t Value = 0;
  std::size_t Offset = 0;
};

// A non-null item of a string array.
struct ArrayEntry {
  // The position in the array, nulls counted. In an array of null, null, "a" the single entry has
  // Index 2.
  int32_t Index = 0;
  int32_t Id = 0;
  std::size_t Offset = 0;
};

// Done differs from Unvisited for the final check that the root reaches each object. Done does not
// bar a second visit, since two references may share one object.
enum class VisitState : uint8_t { Unvisited, InProgress, Done };

// Where a reference comes from, for messages: "member 'coins'", "an item of string array 6". Made on
// every reference, so it holds views and numbers and is spelled out only when a message needs it.
struct Place {
  std::string_view What;
  std::string_view Member;  // a member name, when the place is a member
  int64_t Id = 0;           // else the id of the object holding the reference

  // The member name wins when there is one; otherwise the id is printed, so an empty Member is
  // what marks a place that is not a member.
  std::string Text() const { return std::string(What) + " " + (Member.empty() ? Num(Id) : Quote(Member)); }
};

class StreamReader {
 public:
  StreamReader(std::span<const std::byte> stream, const ReadLimits& limits) : _in(stream), _limits(limits) {}

  // The steps depend on each other in this order: ids can be indexed once all objects are known,
  // references need the index, and the check for unused objects needs the marks the resolving
  // left. The trailing byte count is handed out after all checks pass, so a failed read leaves the
  // caller's variable as it was.
  Record Read(std::span<const Schema> schemas, std::size_t* trailingBytes) {
    ParseHeader();
    ParseRecords();
    IndexIds();
    Record record = ResolveRoot(schemas);
    CheckEverythingUsed();
    if (trailingBytes != nullptr) *trailingBytes = _trailingBytes;
    return record;
  }

 private:
  // --- first pass: records into tables, values left as references -----------------------------------

  void ParseHeader() {
    // The header is 17 bytes: the type byte, then the root id, the header id and the two version
    // numbers at 4 bytes each. The root id thus starts at byte 1, the offset ResolveRoot reports
    // when the root is missing.
    const uint8_t type = _in.U8("the stream header");
    if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
      Cursor::Fail(
          0, "not an MS-NRBF stream: it starts with " + DescribeRecordType(type) + ", not a stream header");
    }
    _rootId = _in.Id("the stream header");
    const std::size_t headerAt = _in.Offset();
    const int32_t headerId = _in.I32("the stream header");
    if (headerId != Format::NO_HEADERS_ID) {
      Cursor::Fail(headerAt, "the stream carries remoting headers (id " + Num(headerId) + ")");
    }
    const std::size_t versionAt = _in.Offset();
    const int32_t major = _in.I32("the stream header");
    const int32_t minor = _in.I32("the stream header");
    if (major != Format::MAJOR_VERSION || minor != Format::MINOR_VERSION) {
      Cursor::Fail(versionAt, "format version " + Num(major) + "." + Num(minor) + " is not 1.0");
    }
  }

  void ParseRecords() {
    for (;;) {
      const std::size_t at = _in.Offset();
      // Tested apart from the U8 below so that a stream cut between two records is reported as
      // lacking its MessageEnd, not as ending inside a record.
      if (_in.Remaining() == 0) Cursor::Fail(at, "the stream ends without a MessageEnd record");
      const uint8_t type = _in.U8("a record");
      // Strings, references and nulls are missing from this list on purpose: they are read where a
      // member value or an array item is due, and one standing between records ends in the default
      // branch.
      switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryLibrary:
          ParseLibrary(at);
          break;
        case RecordType::ClassWithMembersAndTypes:
          ParseClass(at, false);
          break;
        case RecordType::SystemClassWithMembersAndTypes:
          ParseClass(at, true);
          break;
        case RecordType::ClassWithId:
          ParseClassWithId(at);
          break;
        case RecordType::ArraySingleString:
          ParseStringArray(at);
          break;
        case RecordType::ArraySinglePrimitive:
          ParseInt32Array(at);
          break;
        case RecordType::MessageEnd:
          // .NET stops reading here and leaves whatever follows to the caller.
          _trailingBytes = _in.Remaining();
          return;
        default:
          Cursor::Fail(at, DescribeRecordType(type) + " cannot appear in a save record");
      }
    }
  }

  void ParseLibrary(std::size_t at) {
    LibraryInfo library;
    library.Id = _in.Id("a BinaryLibrary record");
    library.Name = _in.Text("a library name");
    library.Offset = at;
    // The index stored is the place the library takes at the push_back below. emplace leaves an
    // existing entry alone, so `known` then leads to the first library with this id for the
    // message.
    const auto [known, added] = _libraryIndex.emplace(library.Id, _libraries.size());
    if (!added) {
      Cursor::Fail(at, "library id " + Num(library.Id) + " is used twice (first at byte " +
                           Num(static_cast<int64_t>(_libraries[known->second].Offset)) + ")");
    }
    _libraries.push_back(library);
  }

  // Reads a class record that carries its own metadata, followed by the values of the first object
  // of that class. The stream holds all member names, then all type bytes, then the extra type
  // information, and for a class outside the runtime a library id, so the members are filled in
  // over three loops.
  void ParseClass(std::size_t at, bool system) {
    ClassInfo info;
    info.ObjectId = _in.Id("a class record");
    info.Name = _in.Text("a class name");
    info.System = system;
    info.Offset = at;
    const std::size_t countAt = _in.Offset();
    const int32_t count = _in.I32("a class record");
    // Each member takes at least a name length byte and a type byte.
    if (count < 0 || static_cast<std::size_t>(count) > _in.Remaining() / 2) {
      Cursor::Fail(countAt, "class " + Quote(info.Name) + " declares " + Num(count) + " members, which " +
                                Num(static_cast<int64_t>(_in.Remaining())) + " bytes cannot hold");
    }
    // The class's members form one unbroken run in _members, so a start and a count are enough to
    // find them later.
    info.FirstMember = static_cast<uint32_t>(_members.size());
    info.MemberCount = static_cast<uint32_t>(count);
    for (int32_t i = 0; i < count; ++i) {
      _members.push_back({_in.Text("a member name"), {}, {}, {}});
    }
    for (int32_t i = 0; i < count; ++i) {
      MemberInfo& member = _members[info.FirstMember + static_cast<uint32_t>(i)];
      const std::size_t typeAt = _in.Offset();
      const uint8_t type = _in.U8("the member types");
      // The byte is cast before it is known to be a listed value; the switch that follows lets
      // five types through and fails on the rest, so later code meets just those five.
      member.Type = static_cast<BinaryType>(type);
      switch (member.Type) {
        case BinaryType::Primitive:
        case BinaryType::String:
        case BinaryType::SystemClass:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray:
          break;
        default:
          Cursor::Fail(typeAt, "member " + Quote(member.Name) + " has binary type " + Num(type) +
                                   ", which a save record does not use");
      }
    }
    // Extra information is present for three of the five types: one primitive code for Primitive
    // and PrimitiveArray, a class name for SystemClass. String and StringArray have none, so no
    // byte may be read for them.
    for (int32_t i = 0; i < count; ++i) {
      MemberInfo& member = _members[info.FirstMember + static_cast<uint32_t>(i)];
      const std::size_t infoAt = _in.Offset();
      switch (member.Type) {
        case BinaryType::Primitive: {
          const uint8_t primitive = _in.U8("the member types");
          member.Primitive = static_cast<PrimitiveType>(primitive);
          if (member.Primitive != PrimitiveType::Boolean && member.Primitive != PrimitiveType::Int32 &&
              member.Primitive != PrimitiveType::Int64) {
            Cursor::Fail(infoAt, "member " + Quote(member.Name) + " has primitive type " + Num(primitive) +
                                     ", which a save record does not use");
          }
          break;
        }
        case BinaryType::PrimitiveArray: {
          const uint8_t primitive = _in.U8("the member types");
          member.Primitive = static_cast<PrimitiveType>(primitive);
          if (member.Primitive != PrimitiveType::Int32) {
            Cursor::Fail(infoAt, "member " + Quote(member.Name) + " is an array of primitive type " +
                                     Num(primitive) + ", not of Int32");
          }
          break;
        }
        case BinaryType::SystemClass:
          member.ClassName = _in.Text("a member's class name");
          break;
        default:
          break;
      }
    }
    // System classes carry no library id in the stream. For the others the library must already be
    // known, which is what lets ResolveRoot look it up without a further test.
    if (!system) {
      const std::size_t libraryAt = _in.Offset();
      info.LibraryId = _in.Id("a class record");
      if (!_libraryIndex.contains(info.LibraryId)) {
        Cursor::Fail(libraryAt, "class " + Quote(info.Name) + " refers to library " + Num(info.LibraryId) +
                                    ", which is not defined before it");
      }
    }
    _classes.push_back(info);
    // If the object id was used before, emplace keeps the earlier class. That does not pass
    // unnoticed: ParseObjectValues records both objects, and IndexIds then fails on the shared id.
    _classByObject.emplace(info.ObjectId, static_cast<uint32_t>(_classes.size() - 1));
    ParseObjectValues(at, info.ObjectId, static_cast<uint32_t>(_classes.size() - 1));
  }

  // Reads a further object of a class already described. With two List<string> members, for
  // example, the first list can carry the metadata and the second name the first one's object id.
  // That id must belong to the object whose record held the metadata; one that was itself read
  // here is not in _classByObject.
  void ParseClassWithId(std::size_t at) {
    const int32_t id = _in.Id("a ClassWithId record");
    const std::size_t metadataAt = _in.Offset();
    // Read as a plain number, not through Id(): a zero or negative value is simply not found in
    // the map and gets the message below.
    const int32_t metadataId = _in.I32("a ClassWithId record");
    const auto info = _classByObject.find(metadataId);
    if (info == _classByObject.end()) {
      Cursor::Fail(metadataAt, "object " + Num(id) + " takes its class from object " + Num(metadataId) +
                                   ", which has not appeared before it");
    }
    ParseObjectValues(at, id, info->second);
  }

  // The member values of a class object, in member order.
  void ParseObjectValues(std::size_t at, int32_t id, uint32_t classIndex) {
    // The reference stays valid through the loop because only ParseClass adds to _classes, and
    // nothing called from here leads back to it.
    const ClassInfo& info = _classes[classIndex];
    ObjectInfo object;
    object.Type = ObjectType::Class;
    object.Id = id;
    object.Offset = at;
    object.ClassIndex = classIndex;
    // Nothing read inside the loop adds slots for another object, so this object's slots stay
    // together and slot First + i belongs to member i.
    object.First = static_cast<uint32_t>(_slots.size());
    object.Count = info.MemberCount;
    // Added before the values are read, so that an object comes before its inline strings and
    // _objects stays in stream order.
    _objects.push_back(object);
    for (uint32_t i = 0; i < info.MemberCount; ++i) {
      const MemberInfo& member = _members[info.FirstMember + i];
      Slot slot;
      slot.Offset = _in.Offset();
      // Primitive values stand bare in the stream, while the other member types start with a
      // record type byte that says whether a string, a reference or null follows.
      if (member.Type == BinaryType::Primitive) {
        slot.Kind = SlotKind::Number;
        switch (member.Primitive) {
          case PrimitiveType::Boolean: {
            const uint8_t value = _in.U8("a bool value");
            if (value > 1) {
              Cursor::Fail(slot.Offset, "bool member " + Quote(member.Name) + " holds " + Num(value));
            }
            slot.Value = value;
            break;
          }
          case PrimitiveType::Int32:
            slot.Value = _in.I32("an int value");
            break;
          case PrimitiveType::Int64:
            slot.Value = _in.I64("a long value");
            break;
        }
      } else {
        const uint8_t type = _in.U8("a member value");
        // An inline string is accepted just for a String member. A list or array member must be a
        // reference or null, and its object has a record of its own elsewhere in the stream.
        if (type == static_cast<uint8_t>(RecordType::BinaryObjectString) &&
            member.Type == BinaryType::String) {
          slot.Kind = SlotKind::Reference;
          slot.Value = ParseInlineString(slot.Offset);
        } else if (type == static_cast<uint8_t>(RecordType::MemberReference)) {
          slot.Kind = SlotKind::Reference;
          // Only the id is kept, since the target may not have been read yet. Whether it exists
          // and has the right type is settled by Target and its callers in the second pass.
          slot.Value = _in.Id("a MemberReference record");
        } else if (type != static_cast<uint8_t>(RecordType::ObjectNull)) {
          Cursor::Fail(slot.Offset,
                       "member " + Quote(member.Name) + " holds " + DescribeRecordType(type) +
                           (member.Type == BinaryType::String ? ", not a string, a reference or null"
                                                              : ", not a reference or null"));
        }
      }
      _slots.push_back(slot);
    }
  }

  // A BinaryObjectString whose type byte is at `at`; returns its id.
  int32_t ParseInlineString(std::size_t at) {
    // The string becomes an object like any other, so a later MemberReference can point to it and
    // the slot or entry that holds it stores just its id.
    ObjectInfo object;
    object.Type = ObjectType::String;
    object.Id = _in.Id("a BinaryObjectString record");
    object.Offset = at;
    object.Text = _in.Text("a string");
    _objects.push_back(object);
    return object.Id;
  }

  // Reads the array's slots but keeps entries for the non-null ones alone. Nulls are counted in
  // `filled` and otherwise leave no trace, so an array of a million nulls costs one ObjectInfo.
  void ParseStringArray(std::size_t at) {
    ObjectInfo array;
    array.Type = ObjectType::StringArray;
    array.Id = _in.Id("an ArraySingleString record");
    array.Offset = at;
    const std::size_t lengthAt = _in.Offset();
    array.Length = _in.I32("an ArraySingleString record");
    if (array.Length < 0) {
      Cursor::Fail(lengthAt, "string array " + Num(array.Id) + " has negative length " + Num(array.Length));
    }
    array.First = static_cast<uint32_t>(_entries.size());
    // Room for the strings to come: at most one per slot, and each takes at least 6 bytes.
    const std::size_t most = std::min(static_cast<std::size_t>(array.Length), _in.Remaining() / 6);
    _objects.reserve(_objects.size() + most + 1);
    _entries.reserve(_entries.size() + most);
    // An index and not a reference, because the inline strings read below are added to _objects
    // too, and Count is written back through it at the end.
    const std::size_t arrayIndex = _objects.size();
    _objects.push_back(array);
    // Items follow until the slots are filled; runs of nulls fill several at once, so the length is not
    // bounded by the bytes left, and nothing is allocated per slot.
    int64_t filled = 0;
    while (filled < array.Length) {
      const std::size_t itemAt = _in.Offset();
      const uint8_t type = _in.U8("a string array");
      int64_t nulls = 0;
      switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryObjectString:
          // Braced initialisers are evaluated from left to right, and `filled` is below Length
          // here, so the cast to int32_t loses nothing.
          _entries.push_back({static_cast<int32_t>(filled), ParseInlineString(itemAt), itemAt});
          ++filled;
          // Skips the check of null runs below, which would fail on the zero still in `nulls`.
          continue;
        case RecordType::MemberReference:
          _entries.push_back({static_cast<int32_t>(filled), _in.Id("a MemberReference record"), itemAt});
          ++filled;
          continue;
        case RecordType::ObjectNull:
          nulls = 1;
          break;
        case RecordType::ObjectNullMultiple256:
          nulls = _in.U8("an ObjectNullMultiple256 record");
          break;
        case RecordType::ObjectNullMultiple:
          nulls = _in.I32("an ObjectNullMultiple record");
          break;
        default:
          Cursor::Fail(itemAt, "string array " + Num(array.Id) + " holds " + DescribeRecordType(type) +
                                   ", not a string, a reference or nulls");
      }
      // A run must be positive, or the loop would not move on, and must fit the slots left. With
      // Length 4 and one string read, 3 nulls complete the array and 4 fail. The test subtracts in
      // 64 bits, so a large count cannot overflow it.
      if (nulls <= 0 || nulls > array.Length - filled) {
        Cursor::Fail(itemAt, "a run of " + Num(nulls) + " nulls in string array " + Num(array.Id) +
                                 " does not fit its " + Num(array.Length - filled) + " remaining slots");
      }
      filled += nulls;
    }
    // Entries are added by this loop alone while the array is being read, so the growth since
    // First is this array's share.
    _objects[arrayIndex].Count = static_cast<uint32_t>(_entries.size()) - array.First;
  }

  void ParseInt32Array(std::size_t at) {
    ObjectInfo array;
    array.Type = ObjectType::Int32Array;
    array.Id = _in.Id("an ArraySinglePrimitive record");
    array.Offset = at;
    const std::size_t lengthAt = _in.Offset();
    array.Length = _in.I32("an ArraySinglePrimitive record");
    const uint8_t primitive = _in.U8("an ArraySinglePrimitive record");
    if (primitive != static_cast<uint8_t>(PrimitiveType::Int32)) {
      Cursor::Fail(
          at, "primitive array " + Num(array.Id) + " holds primitive type " + Num(primitive) + ", not Int32");
    }
    // Divides the bytes left instead of multiplying the length, which cannot overflow: 40 bytes
    // left allow up to 10 values. This check covers both the Skip below and the unchecked reads in
    // ResolveInt32List.
    if (array.Length < 0 || static_cast<std::size_t>(array.Length) > _in.Remaining() / 4) {
      Cursor::Fail(lengthAt, "int array " + Num(array.Id) + " claims " + Num(array.Length) +
                                 " values, which " + Num(static_cast<int64_t>(_in.Remaining())) +
                                 " bytes cannot hold");
    }
    // The values stay in the stream and are decoded when a list asks for them, so an array costs
    // no memory in proportion to its length here.
    array.DataOffset = _in.Offset();
    _in.Skip(static_cast<std::size_t>(array.Length) * 4);
    _objects.push_back(array);
  }

  // --- ids ---------------------------------------------------------------------------------------------

  void IndexIds() {
    // .NET numbers objects 1, 2, 3, ...: then a table indexed by id finds them; sparse ids fall back to
    // a sorted list.
    int32_t maxId = 0;
    for (const ObjectInfo& object : _objects) {
      maxId = std::max(maxId, object.Id);
    }
    // Bounds the table by the number of objects and not by the largest id, which the stream
    // chooses freely. Ten objects use the table up to id 4 * 10 + 16 = 56; a single object with id
    // 2000000000 goes to the sorted list.
    if (static_cast<std::size_t>(maxId) <= 4 * _objects.size() + 16) {
      _dense.assign(static_cast<std::size_t>(maxId) + 1, NO_OBJECT);
      for (uint32_t i = 0; i < _objects.size(); ++i) {
        uint32_t& slot = _dense[static_cast<std::size_t>(_objects[i].Id)];
        // The slot still holds the earlier object, since objects are entered in stream order, so
        // the message can name both records in the right order.
        if (slot != NO_OBJECT) FailTwice(_objects[slot], _objects[i]);
        slot = i;
      }
    } else {
      _sparse.reserve(_objects.size());
      for (uint32_t i = 0; i < _objects.size(); ++i) {
        _sparse.emplace_back(_objects[i].Id, i);
      }
      // Sorting by id, then by position, puts the later of two records with one id second.
      std::sort(_sparse.begin(), _sparse.end());
      for (std::size_t i = 1; i < _sparse.size(); ++i) {
        if (_sparse[i].first == _sparse[i - 1].first) {
          FailTwice(_objects[_sparse[i - 1].second], _objects[_sparse[i].second]);
        }
      }
    }
    // Libraries and objects are numbered by one counter.
    for (const LibraryInfo& library : _libraries) {
      // Needs the finished index, so it follows both branches above. The larger offset is
      // reported, as that is where the clash first shows when reading forward.
      if (const ObjectInfo* object = FindObject(library.Id)) {
        Cursor::Fail(std::max(library.Offset, object->Offset),
                     "id " + Num(library.Id) + " names both a library and an object");
      }
    }
    // One state per object at the same index. The first pass is over, so _objects no longer grows
    // or moves from here on.
    _states.assign(_objects.size(), VisitState::Unvisited);
  }

  [[noreturn]] static void FailTwice(const ObjectInfo& first, const ObjectInfo& second) {
    Cursor::Fail(second.Offset, "object id " + Num(second.Id) + " is used twice (first at byte " +
                                    Num(static_cast<int64_t>(first.Offset)) + ")");
  }

  // Returns null for an unknown id. The table holds at least one element once built, even for a
  // stream without objects, so an empty _dense means that the sorted list is in use.
  const ObjectInfo* FindObject(int64_t id) const {
    if (!_dense.empty()) {
      if (id < 0 || static_cast<uint64_t>(id) >= _dense.size() ||
          _dense[static_cast<std::size_t>(id)] == NO_OBJECT) {
        return nullptr;
      }
      return &_objects[_dense[static_cast<std::size_t>(id)]];
    }
    // Compares ids alone and in 64 bits, so the id asked for is not narrowed before the
    // comparison. Ids are unique by now, so the first match is the sole one.
    const auto it = std::lower_bound(_sparse.begin(), _sparse.end(), std::pair<int64_t, uint32_t>(id, 0),
                                     [](const std::pair<int32_t, uint32_t>& a,
                                        const std::pair<int64_t, uint32_t>& b) { return a.first < b.first; });
    if (it == _sparse.end() || it->first != id) return nullptr;
    return &_objects[it->second];
  }

  // --- second pass: the root's members against the schema ---------------------------------------------

  Record ResolveRoot(std::span<const Schema> schemas) {
    const ObjectInfo* root = FindObject(_rootId);
    if (root == nullptr) Cursor::Fail(1, "the root object " + Num(_rootId) + " is not in the stream");
    if (root->Type != ObjectType::Class) {
      Cursor::Fail(root->Offset, "the root object " + Num(_rootId) + " is " + DescribeObject(*root) +
                                     ", not an object of a class");
    }
    // Must precede the library lookup below: a system class has no library id from the stream,
    // just the default 0, which no library can have because Id() demands a positive one.
    if (_classes[root->ClassIndex].System) {
      Cursor::Fail(root->Offset, "the root object " + Num(_rootId) + " is of the runtime's class " +
                                     Quote(_classes[root->ClassIndex].Name) + ", not of a class of the game");
    }
    const ClassInfo& info = _classes[root->ClassIndex];
    // The schema is chosen by the exact class name; the first one that matches is used, and its
    // members are then compared by position.
    const auto schema = std::find_if(schemas.begin(), schemas.end(),
                                     [&info](const Schema& s) { return s.ClassName == info.Name; });
    if (schema == schemas.end()) {
      std::string expected = schemas.empty() ? "no class at all" : "";
      for (std::size_t i = 0; i < schemas.size(); ++i) {
        expected += (i == 0 ? "" : " or ") + Quote(schemas[i].ClassName);
      }
      Cursor::Fail(info.Offset, "the record is of class " + Quote(info.Name) + ", expected " + expected);
    }
    // Keeps schema->Members[i] in the loop below within bounds, besides reporting a class with
    // members added or removed.
    if (info.MemberCount != schema->Members.size()) {
      Cursor::Fail(info.Offset, "class " + Quote(info.Name) + " has " + Num(info.MemberCount) +
                                    " members, expected " +
                                    Num(static_cast<int64_t>(schema->Members.size())));
    }

    Record record;
    record.ClassName = info.Name;
    LibraryInfo& library = _libraries[_libraryIndex.at(info.LibraryId)];
    library.Used = true;
    record.LibraryName = library.Name;
    // The root stays marked as in progress while its members are resolved, so a member that refers
    // back to the root is reported as a cycle.
    Enter(*root, root->Offset, Place{"the stream header", {}, _rootId});
    record.Members.reserve(info.MemberCount);
    for (uint32_t i = 0; i < info.MemberCount; ++i) {
      const MemberInfo& member = _members[info.FirstMember + i];
      const SchemaMember& wanted = schema->Members[i];
      // Members must match in order as well as in name: the same names in another order fail at
      // the first position that differs.
      if (member.Name != wanted.Name) {
        Cursor::Fail(info.Offset, "member " + Num(i) + " of class " + Quote(info.Name) + " is " +
                                      Quote(member.Name) + ", expected " + Quote(wanted.Name));
      }
      // Has to pass before ResolveValue, which reads the slot by the wanted kind. An int member
      // met with a wanted string would otherwise have its number taken for an object id.
      if (!Fits(member, wanted.Kind)) {
        Cursor::Fail(info.Offset, "member " + Quote(member.Name) + " is stored as " + Describe(member) +
                                      ", expected " + std::string(KindName(wanted.Kind)));
      }
      record.Members.push_back(
          {wanted.Name, ResolveValue(_slots[root->First + i], wanted.Kind, member.Name)});
    }
    Leave(*root);
    return record;
  }

  // Compares the type the class metadata declares with the kind the schema wants. For lists this
  // covers the declared name; the object the reference leads to is checked separately in
  // ResolveList.
  static bool Fits(const MemberInfo& member, MemberKind kind) {
    switch (kind) {
      case MemberKind::Int32:
        return member.Type == BinaryType::Primitive && member.Primitive == PrimitiveType::Int32;
      case MemberKind::Int64:
        return member.Type == BinaryType::Primitive && member.Primitive == PrimitiveType::Int64;
      case MemberKind::Boolean:
        return member.Type == BinaryType::Primitive && member.Primitive == PrimitiveType::Boolean;
      case MemberKind::String:
        return member.Type == BinaryType::String;
      case MemberKind::StringList:
        return member.Type == BinaryType::SystemClass &&
               Format::IsListTypeName(member.ClassName, "System.String");
      case MemberKind::Int32List:
        return member.Type == BinaryType::SystemClass &&
               Format::IsListTypeName(member.ClassName, "System.Int32");
    }
    return false;
  }

  static std::string Describe(const MemberInfo& member) {
    switch (member.Type) {
      case BinaryType::Primitive:
        // Int32 can serve as the remaining case because ParseClass lets through three primitive
        // types, and the other two are tested first.
        return std::string(KindName(member.Primitive == PrimitiveType::Boolean ? MemberKind::Boolean
                                    : member.Primitive == PrimitiveType::Int64 ? MemberKind::Int64
                                                                               : MemberKind::Int32));
      case BinaryType::String:
        return "string";
      case BinaryType::SystemClass:
        if (Format::IsListTypeName(member.ClassName, "System.String")) return "List<string>";
        if (Format::IsListTypeName(member.ClassName, "System.Int32")) return "List<int>";
        return Quote(member.ClassName);
      case BinaryType::StringArray:
        return "string[]";
      case BinaryType::PrimitiveArray:
        return "int[]";
      default:
        return "binary type " + Num(static_cast<uint8_t>(member.Type));
    }
  }

  // Relies on Fits having matched the kind with the declared type: the three number kinds then
  // have a Number slot, and the others a reference or null. A null string or list gives an empty
  // optional, distinct from an empty text or a list of size 0.
  MemberValue ResolveValue(const Slot& slot, MemberKind kind, std::string_view name) {
    switch (kind) {
      case MemberKind::Int32:
        return static_cast<int32_t>(slot.Value);
      case MemberKind::Int64:
        return slot.Value;
      case MemberKind::Boolean:
        return slot.Value != 0;
      case MemberKind::String:
        if (slot.Kind == SlotKind::Null) return NullableString();
        return NullableString(
            CopyString(StringAt(slot.Value, slot.Offset, Place{"member", name}), slot.Offset));
      case MemberKind::StringList:
        if (slot.Kind == SlotKind::Null) return std::optional<StringList>();
        return std::optional<StringList>(ResolveStringList(slot, name));
      case MemberKind::Int32List:
        if (slot.Kind == SlotKind::Null) return std::optional<Int32List>();
        return std::optional<Int32List>(ResolveInt32List(slot, name));
    }
    // Not reached for the kinds listed above, each of which returns; it gives the function a value
    // on the remaining path.
    return int32_t{0};
  }

  // The object a reference at byte `at` points to.
  const ObjectInfo& Target(int64_t id, std::size_t at, const Place& who) const {
    const ObjectInfo* object = FindObject(id);
    if (object == nullptr) {
      Cursor::Fail(at, who.Text() + " refers to object " + Num(id) + ", which is not in the stream");
    }
    return *object;
  }

  // Marks an object as being resolved; meeting it again before Leave is a cycle.
  void Enter(const ObjectInfo& object, std::size_t at, const Place& who) {
    // The distance from the start of _objects is the object's index, so the argument must be a
    // reference into that vector, as FindObject returns, and not a copy.
    VisitState& state = _states[static_cast<std::size_t>(&object - _objects.data())];
    if (state == VisitState::InProgress) {
      Cursor::Fail(
          at, who.Text() + " refers to object " + Num(object.Id) + ", which contains it: a reference cycle");
    }
    state = VisitState::InProgress;
  }
  void Leave(const ObjectInfo& object) {
    _states[static_cast<std::size_t>(&object - _objects.data())] = VisitState::Done;
  }

  static std::string DescribeObject(const ObjectInfo& object) {
    switch (object.Type) {
      case ObjectType::String:
        return "a string";
      case ObjectType::Class:
        return "an object of a class";
      case ObjectType::StringArray:
        return "a string array";
      case ObjectType::Int32Array:
        return "an int array";
    }
    return "an object";
  }

  // Follows a reference to a string and returns a view of its text. Entering and leaving marks the
  // string as reached, which CheckEverythingUsed needs; the text is not yet counted against the
  // limit, as CopyString does that.
  std::string_view StringAt(int64_t id, std::size_t at, const Place& who) {
    const ObjectInfo& object = Target(id, at, who);
    Enter(object, at, who);
    if (object.Type != ObjectType::String) {
      Cursor::Fail(at, who.Text() + " refers to object " + Num(id) + ", which is " + DescribeObject(object) +
                           ", not a string");
    }
    Leave(object);
    return object.Text;
  }

  std::string CopyString(std::string_view text, std::size_t at) {
    // Subtracting cannot wrap, because _stringBytes grows only after this test and so stays within
    // the limit. The count is of bytes copied out: a 10-byte string shared by two list items adds
    // 20.
    if (text.size() > _limits.MaxStringBytes - _stringBytes) {
      Cursor::Fail(at, "the strings of the record take more than " +
                           Num(static_cast<int64_t>(_limits.MaxStringBytes)) + " bytes");
    }
    _stringBytes += text.size();
    return std::string(text);
  }

  // A List<T> object: its class, its three members, its size and its items array, both entered.
  struct ListParts {
    const ObjectInfo* List = nullptr;
    const ObjectInfo* Items = nullptr;
    std::size_t Size = 0;
  };

  // Checks a list object and its items array and returns both still marked as in progress. The
  // caller must Leave both once the items are read, the array first and then the list.
  ListParts ResolveList(const Slot& slot, std::string_view name, bool strings) {
    const Place who{"member", name};
    const ObjectInfo& list = Target(slot.Value, slot.Offset, who);
    Enter(list, slot.Offset, who);
    const std::string_view element = strings ? "System.String" : "System.Int32";
    const std::string_view expected = strings ? "List<string>" : "List<int>";
    if (list.Type != ObjectType::Class) {
      Cursor::Fail(slot.Offset, who.Text() + " refers to object " + Num(list.Id) + ", which is " +
                                    DescribeObject(list) + ", not a " + std::string(expected));
    }
    const ClassInfo& info = _classes[list.ClassIndex];
    // The root's metadata has already declared the member as such a list, but the reference may
    // lead to an object of another class, so the object's own class is checked too.
    if (!info.System || !Format::IsListTypeName(info.Name, element)) {
      Cursor::Fail(slot.Offset, who.Text() + " refers to object " + Num(list.Id) + " of class " +
                                    Quote(info.Name) + ", not a " + std::string(expected));
    }

    // The members may come in any order, each once.
    int64_t fields[3] = {-1, -1, -1};  // _items, _size, _version: member positions
    const std::string_view names[3] = {Format::LIST_ITEMS, Format::LIST_SIZE, Format::LIST_VERSION};
    for (uint32_t i = 0; i < info.MemberCount; ++i) {
      const MemberInfo& member = _members[info.FirstMember + i];
      const auto field = std::find(std::begin(names), std::end(names), member.Name) - std::begin(names);
      // std::find gives 3 for a name that is not in the table, and a position already filled means
      // the name came twice.
      if (field == 3 || fields[field] >= 0) {
        Cursor::Fail(info.Offset,
                     "class " + Quote(info.Name) + " has an unexpected member " + Quote(member.Name));
      }
      const bool typed =
          field == 0 ? (strings ? member.Type == BinaryType::StringArray
                                : member.Type == BinaryType::PrimitiveArray &&
                                      member.Primitive == PrimitiveType::Int32)
                     : member.Type == BinaryType::Primitive && member.Primitive == PrimitiveType::Int32;
      if (!typed) {
        Cursor::Fail(info.Offset, "member " + Quote(member.Name) + " of class " + Quote(info.Name) +
                                      " is stored as " + Describe(member));
      }
      fields[field] = i;
    }
    // The loop has let through distinct known names alone, so a count of 3 means that all three
    // were found. Without this test a missing field would leave -1 to be used as a slot index
    // below.
    if (info.MemberCount != 3) {
      Cursor::Fail(info.Offset, "class " + Quote(info.Name) + " has " + Num(info.MemberCount) +
                                    " members, expected _items, _size and _version");
    }

    const Slot& itemsSlot = _slots[list.First + static_cast<uint32_t>(fields[0])];
    const Slot& sizeSlot = _slots[list.First + static_cast<uint32_t>(fields[1])];
    if (sizeSlot.Value < 0) {
      Cursor::Fail(sizeSlot.Offset, "list " + Num(list.Id) + " has negative size " + Num(sizeSlot.Value));
    }
    const Place itemsWho{"the items array of list", {}, list.Id};
    if (itemsSlot.Kind == SlotKind::Null) {
      Cursor::Fail(itemsSlot.Offset, "list " + Num(list.Id) + " has no items array");
    }
    const ObjectInfo& items = Target(itemsSlot.Value, itemsSlot.Offset, itemsWho);
    Enter(items, itemsSlot.Offset, itemsWho);
    if (items.Type != (strings ? ObjectType::StringArray : ObjectType::Int32Array)) {
      Cursor::Fail(itemsSlot.Offset, itemsWho.Text() + " refers to object " + Num(items.Id) + ", which is " +
                                         DescribeObject(items) + ", not " +
                                         (strings ? "a string array" : "an int array"));
    }
    // Size counts the items in use and Length the room in the array. A list of 5 strings commonly
    // sits in an array of 8, so a smaller size is normal and a larger one is an error.
    if (sizeSlot.Value > items.Length) {
      Cursor::Fail(sizeSlot.Offset, "list " + Num(list.Id) + " holds " + Num(sizeSlot.Value) +
                                        " items but its array " + Num(items.Id) + " has room for " +
                                        Num(items.Length));
    }
    const auto size = static_cast<std::size_t>(sizeSlot.Value);
    // Must come before the callers allocate `size` items. A run of nulls takes 5 bytes whatever
    // its count, so a tiny stream can declare a list of two billion strings. The total runs over
    // all lists of the record and stays within the limit, so the subtraction cannot wrap.
    if (size > _limits.MaxItems - _items) {
      Cursor::Fail(sizeSlot.Offset, "the lists of the record hold more than " +
                                        Num(static_cast<int64_t>(_limits.MaxItems)) + " items");
    }
    _items += size;
    return {&list, &items, size};
  }

  StringList ResolveStringList(const Slot& slot, std::string_view name) {
    const ListParts parts = ResolveList(slot, name, true);
    // All items start as null, and the entries below fill in the strings; slots covered by null
    // runs have no entry and stay as they are.
    StringList result(parts.Size);
    const Place who{"an item of string array", {}, parts.Items->Id};
    for (uint32_t i = 0; i < parts.Items->Count; ++i) {
      const ArrayEntry& entry = _entries[parts.Items->First + i];
      // Items past the list's size are still checked, though not returned.
      const std::string_view text = StringAt(entry.Id, entry.Offset, who);
      // Entries past the size are not copied and do not count against the string limit, but
      // StringAt has marked them as reached, so CheckEverythingUsed accepts them.
      if (static_cast<std::size_t>(entry.Index) < parts.Size) {
        result[static_cast<std::size_t>(entry.Index)] = CopyString(text, entry.Offset);
      }
    }
    Leave(*parts.Items);
    Leave(*parts.List);
    return result;
  }

  Int32List ResolveInt32List(const Slot& slot, std::string_view name) {
    const ListParts parts = ResolveList(slot, name, false);
    Int32List result(parts.Size);
    for (std::size_t i = 0; i < parts.Size; ++i) {
      // Each value takes 4 bytes, so item 3 starts 12 bytes after DataOffset. The read lies within
      // the stream because the size is at most the array's Length, whose bytes ParseInt32Array has
      // checked.
      result[i] = _in.Int32At(parts.Items->DataOffset + 4 * i);
    }
    Leave(*parts.Items);
    Leave(*parts.List);
    return result;
  }

  // .NET writes only what the root reaches; anything else is not a record it wrote.
  void CheckEverythingUsed() const {
    // Runs after the root is resolved, when each object reached has been left and is Done. What is
    // still Unvisited was stored in the stream without a path from the root; the first such object
    // in stream order is reported.
    for (std::size_t i = 0; i < _objects.size(); ++i) {
      if (_states[i] == VisitState::Unvisited) {
        Cursor::Fail(_objects[i].Offset, "object " + Num(_objects[i].Id) + " (" +
                                             DescribeObject(_objects[i]) +
                                             ") is not referenced from the root");
      }
    }
    // Only the library of the root's class is marked as used, so a second library fails here even
    // if another class names it.
    for (const LibraryInfo& library : _libraries) {
      if (!library.Used) {
        Cursor::Fail(library.Offset,
                     "library " + Num(library.Id) + " (" + Quote(library.Name) + ") is not used");
      }
    }
  }

  Cursor _in;
  // Held by reference, so the limits must outlive the reader. ReadRecord meets this by using the
  // reader as a temporary within one call.
  const ReadLimits& _limits;
  int32_t _rootId = 0;
  std::vector<LibraryInfo> _libraries;
  std::unordered_map<int32_t, std::size_t> _libraryIndex;  // by library id
  std::vector<ClassInfo> _classes;
  std::unordered_map<int32_t, uint32_t>
      _classByObject;  // class index by the id of the object that carried it
  std::vector<MemberInfo> _members;
  std::vector<ObjectInfo> _objects;  // in stream order
  std::vector<Slot> _slots;
  std::vector<ArrayEntry> _entries;
  static constexpr uint32_t NO_OBJECT = UINT32_MAX;
  std::vector<uint32_t> _dense;                       // object index by id, when the ids are dense
  std::vector<std::pair<int32_t, uint32_t>> _sparse;  // else (id, object index), sorted
  std::vector<VisitState> _states;                    // per object
  std::size_t _items = 0;                             // list items returned so far
  std::size_t _stringBytes = 0;                       // string bytes returned so far
  std::size_t _trailingBytes = 0;                     // bytes after the MessageEnd record
};

}  // namespace

// Makes a new reader per call, so the tables and the item and byte totals start empty each time.
Record ReadRecord(std::span<const std::byte> stream, std::span<const Schema> schemas,
                  const ReadLimits& limits, std::size_t* trailingBytes) {
  return StreamReader(stream, limits).Read(schemas, trailingBytes);
}

Record ReadRecord(std::span<const std::byte> stream, const Schema& schema, const ReadLimits& limits,
                  std::size_t* trailingBytes) {
  // Views the single schema as a span of one element, without a copy, so both overloads share one
  // path.
  return ReadRecord(stream, std::span<const Schema>(&schema, 1), limits, trailingBytes);
}

}  // namespace Engine::Nrbf
