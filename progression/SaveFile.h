#pragma once
// The two save files, "levels.dat" and "configuration.dat": one MS-NRBF record each in the data
// directory, replaced atomically, every write reported to the trace as {"ev": "save", "file": name}.
// Both modules read, write and delete them through here, so a failure reads the same in either:
// logged as an exception, with the file's path, and play goes on.
//
// A save record type Data offers `static const Engine::Nrbf::Schema& Schema()`,
// `Engine::Nrbf::Record ToRecord() const` and `static Data FromRecord(const Engine::Nrbf::Record&)`.

#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/nrbf/NrbfRecord.h"

namespace KelTemplateNamespace::SaveFile {

// Path of a save file in the data directory.
std::string PathOf(std::string_view fileName);

// The record in the file. Nothing when there is no file, silently, or when the file cannot be read as
// a record of the schema: then the exception is logged and the file is left as it is until the next
// write replaces it. Bytes after the record's end are ignored, as .NET ignores them, with a warning.
std::optional<Engine::Nrbf::Record> Read(std::string_view fileName, const Engine::Nrbf::Schema& schema);

// Replaces the file with the record; a failure is logged and returns false, the old file stays.
bool Write(std::string_view fileName, const Engine::Nrbf::Record& record);

// Deletes the file; no file is no failure. A failure is logged and returns false.
bool Delete(std::string_view fileName);

// The record in the file, or a fresh one when there is none or it cannot be read.
template <class Data>
Data ReadOrFresh(std::string_view fileName) {
  const std::optional<Engine::Nrbf::Record> record = Read(fileName, Data::Schema());
  return record ? Data::FromRecord(*record) : Data{};
}

template <class Data>
bool Write(std::string_view fileName, const Data& data) {
  return Write(fileName, data.ToRecord());
}

}  // namespace KelTemplateNamespace::SaveFile
