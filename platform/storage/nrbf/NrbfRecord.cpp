/*
 * Spells member kinds as C# does, finds members by name and derives the schema a record fits.
 */
#include "platform/storage/nrbf/NrbfRecord.h"

namespace Engine::Nrbf {

std::string_view KindName(MemberKind kind) {
  switch (kind) {
    case MemberKind::Int32:
      return "int";
    case MemberKind::Int64:
      return "long";
    case MemberKind::Boolean:
      return "bool";
    case MemberKind::String:
      return "string";
    case MemberKind::StringList:
      return "List<string>";
    case MemberKind::Int32List:
      return "List<int>";
  }
  return "?";
}

// Scans in order, so the first of duplicate names wins; the pointer goes stale once Members
// reallocates.
const MemberValue* Record::Find(std::string_view name) const {
  for (const Member& member : Members) {
    if (member.Name == name) return &member.Value;
  }
  return nullptr;
}

Schema Schema::Of(const Record& record) {
  Schema schema{record.ClassName, {}};
  schema.Members.reserve(record.Members.size());
  for (const Member& member : record.Members) {
    // The kind is the variant's alternative, so a null List<int> still gives Int32List.
    schema.Members.push_back({member.Name, KindOf(member.Value)});
  }
  return schema;
}

}  // namespace Engine::Nrbf
