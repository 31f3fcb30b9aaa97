/*
 * Loads a whole save file into memory, decodes it as one NRBF record against the gallery and shop
 * schemas, and prints it as JSON. The user need not say which of the two kinds it is. Notes and
 * errors go to standard error, so standard output can be piped on as JSON.
 */
#include "app/SaveDump.h"

#include <array>
#include <cstdio>
#include <exception>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/nrbf/NrbfJson.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "progression/GallerySaveData.h"
#include "progression/ShopSaveData.h"

namespace App {

int DumpSave(const std::string& file) {
  std::string bytes;
  if (!Engine::AtomicFile::ReadAll(file, bytes)) {
    std::fprintf(stderr, "kelgame: cannot read %s\n", file.c_str());
    return 1;
  }
  const std::array<Engine::Nrbf::Schema, 2> schemas = {KelTemplateNamespace::GallerySaveData::Schema(),
                                                       KelTemplateNamespace::ShopSaveData::Schema()};
  try {
    std::size_t trailingBytes = 0;
    const Engine::Nrbf::Record record = Engine::Nrbf::ReadRecord(
        std::as_bytes(std::span(bytes.data(), bytes.size())), schemas, {}, &trailingBytes);
    // The game reads such a file too, as .NET does: the bytes after the record are ignored.
    if (trailingBytes > 0) {
      std::fprintf(stderr, "kelgame: %s has %zu bytes after the end of its record; they are ignored\n",
                   file.c_str(), trailingBytes);
    }
    // The JSON string is complete before printf starts, so an exception while building it leaves
    // standard output empty and ends in the handler below.
    std::printf("%s\n", Engine::Nrbf::ToJson(record).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelgame: %s is not a valid save file: %s\n", file.c_str(), e.what());
    return 1;
  }
}

}  // namespace App
