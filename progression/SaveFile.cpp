#include "progression/SaveFile.h"

#include <filesystem>
#include <stdexcept>

#include "platform/loop/World.h"
#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/nrbf/NrbfWriter.h"

namespace KelTemplateNamespace::SaveFile {

std::string PathOf(const std::string& fileName) {
  return (Engine::DataDirectory::Get() / fileName).string();
}

bool Write(const std::string& fileName, const Engine::Nrbf::Record& record) {
  std::vector<std::byte> bytes;
  try {
    bytes = Engine::Nrbf::WriteRecord(record);
  } catch (const std::exception& e) {
    Engine::Log::Exception(std::string("Cannot encode the save file ") + fileName + ": " + e.what());
    return false;
  }
  std::string error;
  const std::string path = PathOf(fileName);
  if (!Engine::AtomicFile::Write(
          path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
    Engine::Log::Error("Cannot write the save file " + path + ": " + error);
    return false;
  }
  Engine::World::Current().GetTrace().Write("save", {{"file", fileName}});
  return true;
}

std::optional<Engine::Nrbf::Record> Read(const std::string& fileName, const Engine::Nrbf::Schema& schema) {
  const std::string path = PathOf(fileName);
  if (!std::filesystem::exists(path)) return std::nullopt;
  std::string bytes;
  if (!Engine::AtomicFile::ReadAll(path, bytes)) throw std::runtime_error("cannot read " + path);
  return Engine::Nrbf::ReadRecord(std::as_bytes(std::span(bytes.data(), bytes.size())), schema);
}

}  // namespace KelTemplateNamespace::SaveFile
