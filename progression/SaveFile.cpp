/*
 * Moves one save record at a time between the data directory and memory, turning failures into a
 * log entry and a plain return value. Read, Write and Delete build the path with PathOf, and
 * whether a storage call reports through its error string or throws, the text ends in the same
 * final log line. Callers therefore need no exception handling for a bad or unwritable file.
 */
#include "progression/SaveFile.h"

#include <exception>
#include <vector>

#include "platform/loop/World.h"
#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"

namespace KelTemplateNamespace::SaveFile {

std::string PathOf(std::string_view fileName) {
  return (Engine::DataDirectory::Get() / fileName).string();
}

std::optional<Engine::Nrbf::Record> Read(std::string_view fileName, const Engine::Nrbf::Schema& schema) {
  const std::string path = PathOf(fileName);
  // Tested before reading so that a first run, with no file yet, returns quietly instead of
  // logging a failure.
  if (!Engine::AtomicFile::Exists(path)) return std::nullopt;
  std::string error;
  try {
    std::vector<std::byte> bytes;
    if (Engine::AtomicFile::ReadAll(path, bytes, &error)) {
      std::size_t trailingBytes = 0;
      Engine::Nrbf::Record record = Engine::Nrbf::ReadRecord(bytes, schema, {}, &trailingBytes);
      if (trailingBytes > 0) {
        Engine::Log::Warning("The save file " + path + " has " + std::to_string(trailingBytes) +
                             " bytes after the end of its record; they are ignored");
      }
      // Success leaves here; a failed ReadAll and a caught exception both fall through to the log
      // line below, each having filled error.
      return record;
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  Engine::Log::Exception("Cannot read the save file " + path + ", starting from a fresh record: " + error);
  return std::nullopt;
}

bool Write(std::string_view fileName, const Engine::Nrbf::Record& record) {
  const std::string path = PathOf(fileName);
  std::string error;
  try {
    if (Engine::AtomicFile::Write(path, Engine::Nrbf::WriteRecord(record), &error)) {
      // The trace entry is written only after the replacement succeeded, so a failed write leaves
      // no "save" event.
      Engine::World::Current().GetTrace().Write("save", {{"file", std::string(fileName)}});
      return true;
    }
  } catch (const std::exception& e) {
    error = e.what();  // a text that is not UTF-8, or no memory
  }
  Engine::Log::Exception("Cannot write the save file " + path + ": " + error);
  return false;
}

bool Delete(std::string_view fileName) {
  const std::string path = PathOf(fileName);
  std::string error;
  if (Engine::AtomicFile::Remove(path, &error)) return true;
  Engine::Log::Exception("Cannot delete the save file " + path + ": " + error);
  return false;
}

}  // namespace KelTemplateNamespace::SaveFile
