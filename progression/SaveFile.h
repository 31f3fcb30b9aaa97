#pragma once
// The two save files: one MS-NRBF record each in the data directory, replaced atomically, every
// write reported to the trace as {"ev": "save", "file": name}.

#include <optional>
#include <string>

#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfRecord.h"

namespace KelTemplateNamespace::SaveFile {

// Path of a save file in the data directory.
std::string PathOf(const std::string& fileName);

// Writes the record; a failure is logged and returns false.
bool Write(const std::string& fileName, const Engine::Nrbf::Record& record);

// The record in the file. Nothing when there is no file. A file that cannot be read as a record
// of the schema throws Engine::Nrbf::FormatError (or std::runtime_error when unreadable); the
// modules log it and start from a fresh record.
std::optional<Engine::Nrbf::Record> Read(const std::string& fileName, const Engine::Nrbf::Schema& schema);

}  // namespace KelTemplateNamespace::SaveFile
