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

  [[noreturn]] static void Fail(std::size_t at, const std::string& message) {
    throw FormatError(at, message);
  }

  void Need(std::size_t count, std::string_view what) const {
    if (Remaining() < count) Fail(_pos, "the stream ends inside " + std::string(what));
  }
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
    for (int i = 7; i >= 0; --i) {
      value = (value << 8) | ByteAt(_pos + static_cast<std::size_t>(i));
    }
    _pos += 8;
    return static_cast<int64_t>(value);
  }
  // An object or library id: positive, as .NET numbers them.
  int32_t Id(std::string_view what) {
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
      length |= static_cast<uint32_t>(part & 0x7F) << shift;
      if ((part & 0x80) == 0) break;
    }
    if (length > Remaining()) {
      Fail(at, std::string(what) + " is " + Num(length) + " bytes long but only " +
                   Num(static_cast<int64_t>(Remaining())) + " bytes are left");
    }
    const std::string_view text(reinterpret_cast<const char*>(_data.data()) + _pos, length);
    if (!Utf8::IsValid(text)) Fail(at, std::string(what) + " is not valid UTF-8");
    _pos += length;
    return text;
  }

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

struct LibraryInfo {
  int32_t id = 0;
  std::string_view name;
  std::size_t offset = 0;
  bool used = false;
};

struct MemberInfo {
  std::string_view name;
  BinaryType type = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray members
  std::string_view className;                      // SystemClass members
};

// The metadata of a class record; ClassWithId records share it.
struct ClassInfo {
  int32_t objectId = 0;  // the object whose record carried the metadata
  std::string_view name;
  bool system = false;  // SystemClassWithMembersAndTypes: a class of the runtime library
  int32_t libraryId = 0;
  std::size_t offset = 0;
  uint32_t firstMember = 0;
  uint32_t memberCount = 0;
};

enum class ObjectType : uint8_t { String, Class, StringArray, Int32Array };

struct ObjectInfo {
  ObjectType type = ObjectType::String;
  int32_t id = 0;
  std::size_t offset = 0;
  std::string_view text;    // String
  uint32_t classIndex = 0;  // Class
  uint32_t first = 0;       // Class: first value slot; StringArray: first entry
  uint32_t count = 0;
  int32_t length = 0;          // arrays: the slot count
  std::size_t dataOffset = 0;  // Int32Array: where the raw values start
};

enum class SlotKind : uint8_t { Null, Reference, Number };

// One member value of a class object: a primitive, a reference to an object (inline strings included)
// or null.
struct Slot {
  SlotKind kind = SlotKind::Null;
  int64_t value = 0;
  std::size_t offset = 0;
};

// A non-null item of a string array.
struct ArrayEntry {
  int32_t index = 0;
  int32_t id = 0;
  std::size_t offset = 0;
};

enum class VisitState : uint8_t { Unvisited, InProgress, Done };

// Where a reference comes from, for messages: "member 'coins'", "an item of string array 6". Made on
// every reference, so it holds views and numbers and is spelled out only when a message needs it.
struct Place {
  std::string_view what;
  std::string_view member;  // a member name, when the place is a member
  int64_t id = 0;           // else the id of the object holding the reference

  std::string Text() const { return std::string(what) + " " + (member.empty() ? Num(id) : Quote(member)); }
};

class StreamReader {
 public:
  StreamReader(std::span<const std::byte> stream, const ReadLimits& limits) : _in(stream), _limits(limits) {}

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
      if (_in.Remaining() == 0) Cursor::Fail(at, "the stream ends without a MessageEnd record");
      const uint8_t type = _in.U8("a record");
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
    library.id = _in.Id("a BinaryLibrary record");
    library.name = _in.Text("a library name");
    library.offset = at;
    const auto [known, added] = _libraryIndex.emplace(library.id, _libraries.size());
    if (!added) {
      Cursor::Fail(at, "library id " + Num(library.id) + " is used twice (first at byte " +
                           Num(static_cast<int64_t>(_libraries[known->second].offset)) + ")");
    }
    _libraries.push_back(library);
  }

  void ParseClass(std::size_t at, bool system) {
    ClassInfo info;
    info.objectId = _in.Id("a class record");
    info.name = _in.Text("a class name");
    info.system = system;
    info.offset = at;
    const std::size_t countAt = _in.Offset();
    const int32_t count = _in.I32("a class record");
    // Each member takes at least a name length byte and a type byte.
    if (count < 0 || static_cast<std::size_t>(count) > _in.Remaining() / 2) {
      Cursor::Fail(countAt, "class " + Quote(info.name) + " declares " + Num(count) + " members, which " +
                                Num(static_cast<int64_t>(_in.Remaining())) + " bytes cannot hold");
    }
    info.firstMember = static_cast<uint32_t>(_members.size());
    info.memberCount = static_cast<uint32_t>(count);
    for (int32_t i = 0; i < count; ++i) {
      _members.push_back({_in.Text("a member name"), {}, {}, {}});
    }
    for (int32_t i = 0; i < count; ++i) {
      MemberInfo& member = _members[info.firstMember + static_cast<uint32_t>(i)];
      const std::size_t typeAt = _in.Offset();
      const uint8_t type = _in.U8("the member types");
      member.type = static_cast<BinaryType>(type);
      switch (member.type) {
        case BinaryType::Primitive:
        case BinaryType::String:
        case BinaryType::SystemClass:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray:
          break;
        default:
          Cursor::Fail(typeAt, "member " + Quote(member.name) + " has binary type " + Num(type) +
                                   ", which a save record does not use");
      }
    }
    for (int32_t i = 0; i < count; ++i) {
      MemberInfo& member = _members[info.firstMember + static_cast<uint32_t>(i)];
      const std::size_t infoAt = _in.Offset();
      switch (member.type) {
        case BinaryType::Primitive: {
          const uint8_t primitive = _in.U8("the member types");
          member.primitive = static_cast<PrimitiveType>(primitive);
          if (member.primitive != PrimitiveType::Boolean && member.primitive != PrimitiveType::Int32 &&
              member.primitive != PrimitiveType::Int64) {
            Cursor::Fail(infoAt, "member " + Quote(member.name) + " has primitive type " + Num(primitive) +
                                     ", which a save record does not use");
          }
          break;
        }
        case BinaryType::PrimitiveArray: {
          const uint8_t primitive = _in.U8("the member types");
          member.primitive = static_cast<PrimitiveType>(primitive);
          if (member.primitive != PrimitiveType::Int32) {
            Cursor::Fail(infoAt, "member " + Quote(member.name) + " is an array of primitive type " +
                                     Num(primitive) + ", not of Int32");
          }
          break;
        }
        case BinaryType::SystemClass:
          member.className = _in.Text("a member's class name");
          break;
        default:
          break;
      }
    }
    if (!system) {
      const std::size_t libraryAt = _in.Offset();
      info.libraryId = _in.Id("a class record");
      if (!_libraryIndex.contains(info.libraryId)) {
        Cursor::Fail(libraryAt, "class " + Quote(info.name) + " refers to library " + Num(info.libraryId) +
                                    ", which is not defined before it");
      }
    }
    _classes.push_back(info);
    _classByObject.emplace(info.objectId, static_cast<uint32_t>(_classes.size() - 1));
    ParseObjectValues(at, info.objectId, static_cast<uint32_t>(_classes.size() - 1));
  }

  void ParseClassWithId(std::size_t at) {
    const int32_t id = _in.Id("a ClassWithId record");
    const std::size_t metadataAt = _in.Offset();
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
    const ClassInfo& info = _classes[classIndex];
    ObjectInfo object;
    object.type = ObjectType::Class;
    object.id = id;
    object.offset = at;
    object.classIndex = classIndex;
    object.first = static_cast<uint32_t>(_slots.size());
    object.count = info.memberCount;
    _objects.push_back(object);
    for (uint32_t i = 0; i < info.memberCount; ++i) {
      const MemberInfo& member = _members[info.firstMember + i];
      Slot slot;
      slot.offset = _in.Offset();
      if (member.type == BinaryType::Primitive) {
        slot.kind = SlotKind::Number;
        switch (member.primitive) {
          case PrimitiveType::Boolean: {
            const uint8_t value = _in.U8("a bool value");
            if (value > 1) {
              Cursor::Fail(slot.offset, "bool member " + Quote(member.name) + " holds " + Num(value));
            }
            slot.value = value;
            break;
          }
          case PrimitiveType::Int32:
            slot.value = _in.I32("an int value");
            break;
          case PrimitiveType::Int64:
            slot.value = _in.I64("a long value");
            break;
        }
      } else {
        const uint8_t type = _in.U8("a member value");
        if (type == static_cast<uint8_t>(RecordType::BinaryObjectString) &&
            member.type == BinaryType::String) {
          slot.kind = SlotKind::Reference;
          slot.value = ParseInlineString(slot.offset);
        } else if (type == static_cast<uint8_t>(RecordType::MemberReference)) {
          slot.kind = SlotKind::Reference;
          slot.value = _in.Id("a MemberReference record");
        } else if (type != static_cast<uint8_t>(RecordType::ObjectNull)) {
          Cursor::Fail(slot.offset,
                       "member " + Quote(member.name) + " holds " + DescribeRecordType(type) +
                           (member.type == BinaryType::String ? ", not a string, a reference or null"
                                                              : ", not a reference or null"));
        }
      }
      _slots.push_back(slot);
    }
  }

  // A BinaryObjectString whose type byte is at `at`; returns its id.
  int32_t ParseInlineString(std::size_t at) {
    ObjectInfo object;
    object.type = ObjectType::String;
    object.id = _in.Id("a BinaryObjectString record");
    object.offset = at;
    object.text = _in.Text("a string");
    _objects.push_back(object);
    return object.id;
  }

  void ParseStringArray(std::size_t at) {
    ObjectInfo array;
    array.type = ObjectType::StringArray;
    array.id = _in.Id("an ArraySingleString record");
    array.offset = at;
    const std::size_t lengthAt = _in.Offset();
    array.length = _in.I32("an ArraySingleString record");
    if (array.length < 0) {
      Cursor::Fail(lengthAt, "string array " + Num(array.id) + " has negative length " + Num(array.length));
    }
    array.first = static_cast<uint32_t>(_entries.size());
    // Room for the strings to come: at most one per slot, and each takes at least 6 bytes.
    const std::size_t most = std::min(static_cast<std::size_t>(array.length), _in.Remaining() / 6);
    _objects.reserve(_objects.size() + most + 1);
    _entries.reserve(_entries.size() + most);
    const std::size_t arrayIndex = _objects.size();
    _objects.push_back(array);
    // Items follow until the slots are filled; runs of nulls fill several at once, so the length is not
    // bounded by the bytes left, and nothing is allocated per slot.
    int64_t filled = 0;
    while (filled < array.length) {
      const std::size_t itemAt = _in.Offset();
      const uint8_t type = _in.U8("a string array");
      int64_t nulls = 0;
      switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryObjectString:
          _entries.push_back({static_cast<int32_t>(filled), ParseInlineString(itemAt), itemAt});
          ++filled;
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
          Cursor::Fail(itemAt, "string array " + Num(array.id) + " holds " + DescribeRecordType(type) +
                                   ", not a string, a reference or nulls");
      }
      if (nulls <= 0 || nulls > array.length - filled) {
        Cursor::Fail(itemAt, "a run of " + Num(nulls) + " nulls in string array " + Num(array.id) +
                                 " does not fit its " + Num(array.length - filled) + " remaining slots");
      }
      filled += nulls;
    }
    _objects[arrayIndex].count = static_cast<uint32_t>(_entries.size()) - array.first;
  }

  void ParseInt32Array(std::size_t at) {
    ObjectInfo array;
    array.type = ObjectType::Int32Array;
    array.id = _in.Id("an ArraySinglePrimitive record");
    array.offset = at;
    const std::size_t lengthAt = _in.Offset();
    array.length = _in.I32("an ArraySinglePrimitive record");
    const uint8_t primitive = _in.U8("an ArraySinglePrimitive record");
    if (primitive != static_cast<uint8_t>(PrimitiveType::Int32)) {
      Cursor::Fail(
          at, "primitive array " + Num(array.id) + " holds primitive type " + Num(primitive) + ", not Int32");
    }
    if (array.length < 0 || static_cast<std::size_t>(array.length) > _in.Remaining() / 4) {
      Cursor::Fail(lengthAt, "int array " + Num(array.id) + " claims " + Num(array.length) +
                                 " values, which " + Num(static_cast<int64_t>(_in.Remaining())) +
                                 " bytes cannot hold");
    }
    array.dataOffset = _in.Offset();
    _in.Skip(static_cast<std::size_t>(array.length) * 4);
    _objects.push_back(array);
  }

  // --- ids ---------------------------------------------------------------------------------------------

  void IndexIds() {
    // .NET numbers objects 1, 2, 3, ...: then a table indexed by id finds them; sparse ids fall back to
    // a sorted list.
    int32_t maxId = 0;
    for (const ObjectInfo& object : _objects) {
      maxId = std::max(maxId, object.id);
    }
    if (static_cast<std::size_t>(maxId) <= 4 * _objects.size() + 16) {
      _dense.assign(static_cast<std::size_t>(maxId) + 1, NO_OBJECT);
      for (uint32_t i = 0; i < _objects.size(); ++i) {
        uint32_t& slot = _dense[static_cast<std::size_t>(_objects[i].id)];
        if (slot != NO_OBJECT) FailTwice(_objects[slot], _objects[i]);
        slot = i;
      }
    } else {
      _sparse.reserve(_objects.size());
      for (uint32_t i = 0; i < _objects.size(); ++i) {
        _sparse.emplace_back(_objects[i].id, i);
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
      if (const ObjectInfo* object = FindObject(library.id)) {
        Cursor::Fail(std::max(library.offset, object->offset),
                     "id " + Num(library.id) + " names both a library and an object");
      }
    }
    _states.assign(_objects.size(), VisitState::Unvisited);
  }

  [[noreturn]] static void FailTwice(const ObjectInfo& first, const ObjectInfo& second) {
    Cursor::Fail(second.offset, "object id " + Num(second.id) + " is used twice (first at byte " +
                                    Num(static_cast<int64_t>(first.offset)) + ")");
  }

  const ObjectInfo* FindObject(int64_t id) const {
    if (!_dense.empty()) {
      if (id < 0 || static_cast<uint64_t>(id) >= _dense.size() ||
          _dense[static_cast<std::size_t>(id)] == NO_OBJECT) {
        return nullptr;
      }
      return &_objects[_dense[static_cast<std::size_t>(id)]];
    }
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
    if (root->type != ObjectType::Class) {
      Cursor::Fail(root->offset, "the root object " + Num(_rootId) + " is " + DescribeObject(*root) +
                                     ", not an object of a class");
    }
    if (_classes[root->classIndex].system) {
      Cursor::Fail(root->offset, "the root object " + Num(_rootId) + " is of the runtime's class " +
                                     Quote(_classes[root->classIndex].name) + ", not of a class of the game");
    }
    const ClassInfo& info = _classes[root->classIndex];
    const auto schema = std::find_if(schemas.begin(), schemas.end(),
                                     [&info](const Schema& s) { return s.ClassName == info.name; });
    if (schema == schemas.end()) {
      std::string expected = schemas.empty() ? "no class at all" : "";
      for (std::size_t i = 0; i < schemas.size(); ++i) {
        expected += (i == 0 ? "" : " or ") + Quote(schemas[i].ClassName);
      }
      Cursor::Fail(info.offset, "the record is of class " + Quote(info.name) + ", expected " + expected);
    }
    if (info.memberCount != schema->Members.size()) {
      Cursor::Fail(info.offset, "class " + Quote(info.name) + " has " + Num(info.memberCount) +
                                    " members, expected " +
                                    Num(static_cast<int64_t>(schema->Members.size())));
    }

    Record record;
    record.ClassName = info.name;
    LibraryInfo& library = _libraries[_libraryIndex.at(info.libraryId)];
    library.used = true;
    record.LibraryName = library.name;
    Enter(*root, root->offset, Place{"the stream header", {}, _rootId});
    record.Members.reserve(info.memberCount);
    for (uint32_t i = 0; i < info.memberCount; ++i) {
      const MemberInfo& member = _members[info.firstMember + i];
      const SchemaMember& wanted = schema->Members[i];
      if (member.name != wanted.Name) {
        Cursor::Fail(info.offset, "member " + Num(i) + " of class " + Quote(info.name) + " is " +
                                      Quote(member.name) + ", expected " + Quote(wanted.Name));
      }
      if (!Fits(member, wanted.Kind)) {
        Cursor::Fail(info.offset, "member " + Quote(member.name) + " is stored as " + Describe(member) +
                                      ", expected " + std::string(KindName(wanted.Kind)));
      }
      record.Members.push_back(
          {wanted.Name, ResolveValue(_slots[root->first + i], wanted.Kind, member.name)});
    }
    Leave(*root);
    return record;
  }

  static bool Fits(const MemberInfo& member, MemberKind kind) {
    switch (kind) {
      case MemberKind::Int32:
        return member.type == BinaryType::Primitive && member.primitive == PrimitiveType::Int32;
      case MemberKind::Int64:
        return member.type == BinaryType::Primitive && member.primitive == PrimitiveType::Int64;
      case MemberKind::Boolean:
        return member.type == BinaryType::Primitive && member.primitive == PrimitiveType::Boolean;
      case MemberKind::String:
        return member.type == BinaryType::String;
      case MemberKind::StringList:
        return member.type == BinaryType::SystemClass &&
               Format::IsListTypeName(member.className, "System.String");
      case MemberKind::Int32List:
        return member.type == BinaryType::SystemClass &&
               Format::IsListTypeName(member.className, "System.Int32");
    }
    return false;
  }

  static std::string Describe(const MemberInfo& member) {
    switch (member.type) {
      case BinaryType::Primitive:
        return std::string(KindName(member.primitive == PrimitiveType::Boolean ? MemberKind::Boolean
                                    : member.primitive == PrimitiveType::Int64 ? MemberKind::Int64
                                                                               : MemberKind::Int32));
      case BinaryType::String:
        return "string";
      case BinaryType::SystemClass:
        if (Format::IsListTypeName(member.className, "System.String")) return "List<string>";
        if (Format::IsListTypeName(member.className, "System.Int32")) return "List<int>";
        return Quote(member.className);
      case BinaryType::StringArray:
        return "string[]";
      case BinaryType::PrimitiveArray:
        return "int[]";
      default:
        return "binary type " + Num(static_cast<uint8_t>(member.type));
    }
  }

  MemberValue ResolveValue(const Slot& slot, MemberKind kind, std::string_view name) {
    switch (kind) {
      case MemberKind::Int32:
        return static_cast<int32_t>(slot.value);
      case MemberKind::Int64:
        return slot.value;
      case MemberKind::Boolean:
        return slot.value != 0;
      case MemberKind::String:
        if (slot.kind == SlotKind::Null) return NullableString();
        return NullableString(
            CopyString(StringAt(slot.value, slot.offset, Place{"member", name}), slot.offset));
      case MemberKind::StringList:
        if (slot.kind == SlotKind::Null) return std::optional<StringList>();
        return std::optional<StringList>(ResolveStringList(slot, name));
      case MemberKind::Int32List:
        if (slot.kind == SlotKind::Null) return std::optional<Int32List>();
        return std::optional<Int32List>(ResolveInt32List(slot, name));
    }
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
    VisitState& state = _states[static_cast<std::size_t>(&object - _objects.data())];
    if (state == VisitState::InProgress) {
      Cursor::Fail(
          at, who.Text() + " refers to object " + Num(object.id) + ", which contains it: a reference cycle");
    }
    state = VisitState::InProgress;
  }
  void Leave(const ObjectInfo& object) {
    _states[static_cast<std::size_t>(&object - _objects.data())] = VisitState::Done;
  }

  static std::string DescribeObject(const ObjectInfo& object) {
    switch (object.type) {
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

  std::string_view StringAt(int64_t id, std::size_t at, const Place& who) {
    const ObjectInfo& object = Target(id, at, who);
    Enter(object, at, who);
    if (object.type != ObjectType::String) {
      Cursor::Fail(at, who.Text() + " refers to object " + Num(id) + ", which is " + DescribeObject(object) +
                           ", not a string");
    }
    Leave(object);
    return object.text;
  }

  std::string CopyString(std::string_view text, std::size_t at) {
    if (text.size() > _limits.MaxStringBytes - _stringBytes) {
      Cursor::Fail(at, "the strings of the record take more than " +
                           Num(static_cast<int64_t>(_limits.MaxStringBytes)) + " bytes");
    }
    _stringBytes += text.size();
    return std::string(text);
  }

  // A List<T> object: its class, its three members, its size and its items array, both entered.
  struct ListParts {
    const ObjectInfo* list = nullptr;
    const ObjectInfo* items = nullptr;
    std::size_t size = 0;
  };

  ListParts ResolveList(const Slot& slot, std::string_view name, bool strings) {
    const Place who{"member", name};
    const ObjectInfo& list = Target(slot.value, slot.offset, who);
    Enter(list, slot.offset, who);
    const std::string_view element = strings ? "System.String" : "System.Int32";
    const std::string_view expected = strings ? "List<string>" : "List<int>";
    if (list.type != ObjectType::Class) {
      Cursor::Fail(slot.offset, who.Text() + " refers to object " + Num(list.id) + ", which is " +
                                    DescribeObject(list) + ", not a " + std::string(expected));
    }
    const ClassInfo& info = _classes[list.classIndex];
    if (!info.system || !Format::IsListTypeName(info.name, element)) {
      Cursor::Fail(slot.offset, who.Text() + " refers to object " + Num(list.id) + " of class " +
                                    Quote(info.name) + ", not a " + std::string(expected));
    }

    // The members may come in any order, each once.
    int64_t fields[3] = {-1, -1, -1};  // _items, _size, _version: member positions
    const std::string_view names[3] = {Format::LIST_ITEMS, Format::LIST_SIZE, Format::LIST_VERSION};
    for (uint32_t i = 0; i < info.memberCount; ++i) {
      const MemberInfo& member = _members[info.firstMember + i];
      const auto field = std::find(std::begin(names), std::end(names), member.name) - std::begin(names);
      if (field == 3 || fields[field] >= 0) {
        Cursor::Fail(info.offset,
                     "class " + Quote(info.name) + " has an unexpected member " + Quote(member.name));
      }
      const bool typed =
          field == 0 ? (strings ? member.type == BinaryType::StringArray
                                : member.type == BinaryType::PrimitiveArray &&
                                      member.primitive == PrimitiveType::Int32)
                     : member.type == BinaryType::Primitive && member.primitive == PrimitiveType::Int32;
      if (!typed) {
        Cursor::Fail(info.offset, "member " + Quote(member.name) + " of class " + Quote(info.name) +
                                      " is stored as " + Describe(member));
      }
      fields[field] = i;
    }
    if (info.memberCount != 3) {
      Cursor::Fail(info.offset, "class " + Quote(info.name) + " has " + Num(info.memberCount) +
                                    " members, expected _items, _size and _version");
    }

    const Slot& itemsSlot = _slots[list.first + static_cast<uint32_t>(fields[0])];
    const Slot& sizeSlot = _slots[list.first + static_cast<uint32_t>(fields[1])];
    if (sizeSlot.value < 0) {
      Cursor::Fail(sizeSlot.offset, "list " + Num(list.id) + " has negative size " + Num(sizeSlot.value));
    }
    const Place itemsWho{"the items array of list", {}, list.id};
    if (itemsSlot.kind == SlotKind::Null) {
      Cursor::Fail(itemsSlot.offset, "list " + Num(list.id) + " has no items array");
    }
    const ObjectInfo& items = Target(itemsSlot.value, itemsSlot.offset, itemsWho);
    Enter(items, itemsSlot.offset, itemsWho);
    if (items.type != (strings ? ObjectType::StringArray : ObjectType::Int32Array)) {
      Cursor::Fail(itemsSlot.offset, itemsWho.Text() + " refers to object " + Num(items.id) + ", which is " +
                                         DescribeObject(items) + ", not " +
                                         (strings ? "a string array" : "an int array"));
    }
    if (sizeSlot.value > items.length) {
      Cursor::Fail(sizeSlot.offset, "list " + Num(list.id) + " holds " + Num(sizeSlot.value) +
                                        " items but its array " + Num(items.id) + " has room for " +
                                        Num(items.length));
    }
    const auto size = static_cast<std::size_t>(sizeSlot.value);
    if (size > _limits.MaxItems - _items) {
      Cursor::Fail(sizeSlot.offset, "the lists of the record hold more than " +
                                        Num(static_cast<int64_t>(_limits.MaxItems)) + " items");
    }
    _items += size;
    return {&list, &items, size};
  }

  StringList ResolveStringList(const Slot& slot, std::string_view name) {
    const ListParts parts = ResolveList(slot, name, true);
    StringList result(parts.size);
    const Place who{"an item of string array", {}, parts.items->id};
    for (uint32_t i = 0; i < parts.items->count; ++i) {
      const ArrayEntry& entry = _entries[parts.items->first + i];
      // Items past the list's size are still checked, though not returned.
      const std::string_view text = StringAt(entry.id, entry.offset, who);
      if (static_cast<std::size_t>(entry.index) < parts.size) {
        result[static_cast<std::size_t>(entry.index)] = CopyString(text, entry.offset);
      }
    }
    Leave(*parts.items);
    Leave(*parts.list);
    return result;
  }

  Int32List ResolveInt32List(const Slot& slot, std::string_view name) {
    const ListParts parts = ResolveList(slot, name, false);
    Int32List result(parts.size);
    for (std::size_t i = 0; i < parts.size; ++i) {
      result[i] = _in.Int32At(parts.items->dataOffset + 4 * i);
    }
    Leave(*parts.items);
    Leave(*parts.list);
    return result;
  }

  // .NET writes only what the root reaches; anything else is not a record it wrote.
  void CheckEverythingUsed() const {
    for (std::size_t i = 0; i < _objects.size(); ++i) {
      if (_states[i] == VisitState::Unvisited) {
        Cursor::Fail(_objects[i].offset, "object " + Num(_objects[i].id) + " (" +
                                             DescribeObject(_objects[i]) +
                                             ") is not referenced from the root");
      }
    }
    for (const LibraryInfo& library : _libraries) {
      if (!library.used) {
        Cursor::Fail(library.offset,
                     "library " + Num(library.id) + " (" + Quote(library.name) + ") is not used");
      }
    }
  }

  Cursor _in;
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

Record ReadRecord(std::span<const std::byte> stream, std::span<const Schema> schemas,
                  const ReadLimits& limits, std::size_t* trailingBytes) {
  return StreamReader(stream, limits).Read(schemas, trailingBytes);
}

Record ReadRecord(std::span<const std::byte> stream, const Schema& schema, const ReadLimits& limits,
                  std::size_t* trailingBytes) {
  return ReadRecord(stream, std::span<const Schema>(&schema, 1), limits, trailingBytes);
}

}  // namespace Engine::Nrbf
