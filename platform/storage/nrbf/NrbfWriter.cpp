#include "platform/storage/nrbf/NrbfWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/storage/nrbf/NrbfFormat.h"
#include "platform/unicode/Utf8.h"

namespace Engine::Nrbf {

namespace {

using Format::BinaryType;
using Format::PrimitiveType;
using Format::RecordType;

// Appends little-endian numbers and length-prefixed UTF-8 strings. Writes through a cursor into the
// vector, grown ahead in large steps, and trims it to what was written in Finish.
class ByteSink {
 public:
  explicit ByteSink(std::vector<std::byte>& out) : _out(out), _pos(out.size()) {}

  void Reserve(std::size_t extra) { Ensure(extra); }
  void Finish() { _out.resize(_pos); }

  void U8(uint8_t value) {
    Ensure(1);
    _out[_pos++] = static_cast<std::byte>(value);
  }
  void Type(RecordType type) { U8(static_cast<uint8_t>(type)); }
  void Type(BinaryType type) { U8(static_cast<uint8_t>(type)); }
  void Type(PrimitiveType type) { U8(static_cast<uint8_t>(type)); }
  void I32(int32_t value) { Little(static_cast<uint32_t>(value), 4); }
  void I64(int64_t value) { Little(static_cast<uint64_t>(value), 8); }

  // A 7-bit varint byte count (low groups first, high bit set on all but the last), then the bytes.
  void Text(std::string_view text) {
    Ensure(5 + text.size());
    auto length = static_cast<uint32_t>(text.size());
    while (length >= 0x80) {
      _out[_pos++] = static_cast<std::byte>((length & 0x7F) | 0x80);
      length >>= 7;
    }
    _out[_pos++] = static_cast<std::byte>(length);
    if (!text.empty()) std::memcpy(_out.data() + _pos, text.data(), text.size());
    _pos += text.size();
  }

  // `count` nulls in an array, merged as .NET merges a run.
  void NullRun(int64_t count) {
    if (count == 0) return;
    if (count == 1) {
      Type(RecordType::ObjectNull);
    } else if (count < 256) {
      Type(RecordType::ObjectNullMultiple256);
      U8(static_cast<uint8_t>(count));
    } else {
      Type(RecordType::ObjectNullMultiple);
      I32(static_cast<int32_t>(count));
    }
  }

 private:
  void Ensure(std::size_t count) {
    if (_out.size() - _pos < count) _out.resize(std::max(_out.size() * 2, _pos + count));
  }
  void Little(uint64_t value, int bytes) {
    Ensure(8);
    for (int i = 0; i < bytes; ++i) {
      _out[_pos++] = static_cast<std::byte>(value >> (8 * i));
    }
  }

  std::vector<std::byte>& _out;
  std::size_t _pos;  // bytes written; _out may be longer until Finish
};

// `what` names the text in the message, followed by the member's name when there is one. The message is
// made only when the check fails: every save runs these checks.
void CheckText(std::string_view text, std::string_view what, std::string_view member = {}) {
  if (Utf8::IsValid(text)) return;
  std::string message(what);
  if (!member.empty()) message.append(" '").append(member).append("'");
  throw std::invalid_argument(message + " is not valid UTF-8");
}

// The two element types a list can have; indexes the writer's per-type state.
enum ElementType : std::size_t { StringElements = 0, InT32Elements = 1, ElementTypeCount = 2 };

// An object referenced by id whose record comes after the root's, in first-referenced order.
struct Pending {
  bool IsArray = false;
  ElementType Element = StringElements;
  int32_t Id = 0;
  const StringList* Strings = nullptr;  // the list's items (null for the shared empty array)
  const Int32List* Ints = nullptr;
};

class Writer {
 public:
  Writer(const Record& record, std::vector<std::byte>& out) : _record(record), _out(out) {}

  void Write() {
    Validate();
    _out.Reserve(EstimatedSize());
    _pending.reserve(PendingCount());
    WriteHeader();
    WriteRoot();
    // Objects referenced so far are written first in, first out; writing them may reference more.
    for (std::size_t next = 0; next < _pending.size(); ++next) {
      const Pending item = _pending[next];  // a copy: writing may grow _pending
      if (item.IsArray) {
        WriteArray(item);
      } else {
        WriteList(item);
      }
    }
    _out.Type(RecordType::MessageEnd);
    _out.Finish();
  }

 private:
  void Validate() const {
    CheckText(_record.ClassName, "the class name");
    CheckText(_record.LibraryName, "the library name");
    for (const Member& member : _record.Members) {
      CheckText(member.Name, "member name", member.Name);
      constexpr std::string_view WHAT = "a string in member";
      if (const auto* text = std::get_if<NullableString>(&member.Value);
          text != nullptr && text->has_value()) {
        CheckText(**text, WHAT, member.Name);
      } else if (const auto* strings = std::get_if<std::optional<StringList>>(&member.Value);
                 strings != nullptr && strings->has_value()) {
        CheckLength((*strings)->size(), member.Name);
        for (const NullableString& item : **strings) {
          if (item) CheckText(*item, WHAT, member.Name);
        }
      } else if (const auto* ints = std::get_if<std::optional<Int32List>>(&member.Value);
                 ints != nullptr && ints->has_value()) {
        CheckLength((*ints)->size(), member.Name);
      }
    }
  }

  static void CheckLength(std::size_t count, const std::string& name) {
    if (Format::ListCapacity(count) < 0) {
      throw std::invalid_argument("list '" + name + "' holds more items than a .NET array can");
    }
  }

  // Each list member refers to its list and the list to its items array.
  std::size_t PendingCount() const {
    return 2 * static_cast<std::size_t>(
                   std::count_if(_record.Members.begin(), _record.Members.end(), [](const Member& member) {
                     const MemberKind kind = KindOf(member.Value);
                     return kind == MemberKind::StringList || kind == MemberKind::Int32List;
                   }));
  }

  std::size_t EstimatedSize() const {
    std::size_t size = 64 + _record.ClassName.size() + _record.LibraryName.size();
    for (const Member& member : _record.Members) {
      size += 16 + member.Name.size();
      if (const auto* text = std::get_if<NullableString>(&member.Value);
          text != nullptr && text->has_value()) {
        size += (*text)->size();
      } else if (const auto* strings = std::get_if<std::optional<StringList>>(&member.Value);
                 strings != nullptr && strings->has_value()) {
        size += Format::STRING_LIST_TYPE.size() + 40;
        for (const NullableString& item : **strings) {
          size += 10 + (item ? item->size() : 0);
        }
      } else if (const auto* ints = std::get_if<std::optional<Int32List>>(&member.Value);
                 ints != nullptr && ints->has_value()) {
        size += Format::INT32_LIST_TYPE.size() + 40 +
                4 * static_cast<std::size_t>(Format::ListCapacity((*ints)->size()));
      }
    }
    return size;
  }

  void WriteHeader() {
    _out.Type(RecordType::SerializedStreamHeader);
    _out.I32(Format::ROOT_ID);
    _out.I32(Format::NO_HEADERS_ID);
    _out.I32(Format::MAJOR_VERSION);
    _out.I32(Format::MINOR_VERSION);
    _out.Type(RecordType::BinaryLibrary);
    _out.I32(Format::LIBRARY_ID);
    _out.Text(_record.LibraryName);
  }

  void WriteRoot() {
    _out.Type(RecordType::ClassWithMembersAndTypes);
    _out.I32(Format::ROOT_ID);
    _out.Text(_record.ClassName);
    _out.I32(static_cast<int32_t>(_record.Members.size()));
    for (const Member& member : _record.Members) {
      _out.Text(member.Name);
    }
    // All the member types first, then the additional information of those that have some.
    for (const Member& member : _record.Members) {
      _out.Type(BinaryTypeOf(KindOf(member.Value)));
    }
    for (const Member& member : _record.Members) {
      switch (KindOf(member.Value)) {
        case MemberKind::Int32:
          _out.Type(PrimitiveType::Int32);
          break;
        case MemberKind::Int64:
          _out.Type(PrimitiveType::Int64);
          break;
        case MemberKind::Boolean:
          _out.Type(PrimitiveType::Boolean);
          break;
        case MemberKind::String:
          break;
        case MemberKind::StringList:
          _out.Text(Format::STRING_LIST_TYPE);
          break;
        case MemberKind::Int32List:
          _out.Text(Format::INT32_LIST_TYPE);
          break;
      }
    }
    _out.I32(Format::LIBRARY_ID);

    for (const Member& member : _record.Members) {
      std::visit([this](const auto& value) { WriteRootValue(value); }, member.Value);
    }
  }

  static BinaryType BinaryTypeOf(MemberKind kind) {
    switch (kind) {
      case MemberKind::Int32:
      case MemberKind::Int64:
      case MemberKind::Boolean:
        return BinaryType::Primitive;
      case MemberKind::String:
        return BinaryType::String;
      case MemberKind::StringList:
      case MemberKind::Int32List:
        return BinaryType::SystemClass;
    }
    return BinaryType::Primitive;
  }

  void WriteRootValue(int32_t value) { _out.I32(value); }
  void WriteRootValue(int64_t value) { _out.I64(value); }
  void WriteRootValue(bool value) { _out.U8(value ? 1 : 0); }
  void WriteRootValue(const NullableString& value) { WriteString(value); }
  void WriteRootValue(const std::optional<StringList>& value) {
    if (!value) return _out.Type(RecordType::ObjectNull);
    ReferenceNew({false, StringElements, 0, &*value, nullptr});
  }
  void WriteRootValue(const std::optional<Int32List>& value) {
    if (!value) return _out.Type(RecordType::ObjectNull);
    ReferenceNew({false, InT32Elements, 0, nullptr, &*value});
  }

  // A MemberReference to an object met for the first time; its record follows later.
  void ReferenceNew(Pending item) {
    item.Id = _nextId++;
    _pending.push_back(item);
    _out.Type(RecordType::MemberReference);
    _out.I32(item.Id);
  }

  void WriteString(const NullableString& value) {
    if (!value) return _out.Type(RecordType::ObjectNull);
    _out.Type(RecordType::BinaryObjectString);
    _out.I32(_nextId++);
    _out.Text(*value);
  }

  void WriteList(const Pending& list) {
    const std::size_t size = list.Strings != nullptr ? list.Strings->size() : list.Ints->size();
    int32_t& metadataId = _listMetadataId[list.Element];
    if (metadataId != 0) {
      _out.Type(RecordType::ClassWithId);
      _out.I32(list.Id);
      _out.I32(metadataId);
    } else {
      metadataId = list.Id;
      _out.Type(RecordType::SystemClassWithMembersAndTypes);
      _out.I32(list.Id);
      _out.Text(list.Element == StringElements ? Format::STRING_LIST_TYPE : Format::INT32_LIST_TYPE);
      _out.I32(3);
      _out.Text(Format::LIST_ITEMS);
      _out.Text(Format::LIST_SIZE);
      _out.Text(Format::LIST_VERSION);
      _out.Type(list.Element == StringElements ? BinaryType::StringArray : BinaryType::PrimitiveArray);
      _out.Type(BinaryType::Primitive);
      _out.Type(BinaryType::Primitive);
      if (list.Element == InT32Elements) _out.Type(PrimitiveType::Int32);
      _out.Type(PrimitiveType::Int32);
      _out.Type(PrimitiveType::Int32);
    }

    if (size == 0) {
      // A new List<T> holds the one static empty T[]: the first empty list references it as a new
      // object, later ones refer back to it.
      int32_t& emptyId = _emptyArrayId[list.Element];
      if (emptyId == 0) {
        ReferenceNew({true, list.Element, 0, nullptr, nullptr});
        emptyId = _pending.back().Id;
      } else {
        _out.Type(RecordType::MemberReference);
        _out.I32(emptyId);
      }
    } else {
      ReferenceNew({true, list.Element, 0, list.Strings, list.Ints});
    }
    _out.I32(static_cast<int32_t>(size));
    _out.I32(static_cast<int32_t>(size));  // _version: one change per Add
  }

  void WriteArray(const Pending& array) {
    if (array.Element == StringElements) {
      const std::size_t size = array.Strings != nullptr ? array.Strings->size() : 0;
      const int64_t capacity = Format::ListCapacity(size);
      _out.Type(RecordType::ArraySingleString);
      _out.I32(array.Id);
      _out.I32(static_cast<int32_t>(capacity));
      int64_t nulls = 0;
      for (std::size_t i = 0; i < size; ++i) {
        const NullableString& item = (*array.Strings)[i];
        if (!item) {
          ++nulls;
          continue;
        }
        _out.NullRun(nulls);
        nulls = 0;
        WriteString(item);
      }
      _out.NullRun(nulls + capacity - static_cast<int64_t>(size));
    } else {
      const std::size_t size = array.Ints != nullptr ? array.Ints->size() : 0;
      const int64_t capacity = Format::ListCapacity(size);
      _out.Type(RecordType::ArraySinglePrimitive);
      _out.I32(array.Id);
      _out.I32(static_cast<int32_t>(capacity));
      _out.Type(PrimitiveType::Int32);
      for (std::size_t i = 0; i < size; ++i) {
        _out.I32((*array.Ints)[i]);
      }
      for (int64_t i = static_cast<int64_t>(size); i < capacity; ++i) {
        _out.I32(0);
      }
    }
  }

  const Record& _record;
  ByteSink _out;
  int32_t _nextId = Format::LIBRARY_ID + 1;  // one counter for the library and all objects
  std::vector<Pending> _pending;
  int32_t _listMetadataId[ElementTypeCount] = {};  // id of the list that carried each List<T>'s metadata
  int32_t _emptyArrayId[ElementTypeCount] = {};    // id of the shared empty array of each element type
};

}  // namespace

void WriteRecord(const Record& record, std::vector<std::byte>& out) {
  out.clear();
  Writer(record, out).Write();
}

std::vector<std::byte> WriteRecord(const Record& record) {
  std::vector<std::byte> out;
  WriteRecord(record, out);
  return out;
}

}  // namespace Engine::Nrbf
