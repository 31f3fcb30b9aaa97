// libFuzzer target for the MS-NRBF reader: any input must either read as a record or fail with
// FormatError. A record the reader accepts must also survive the writer: writing it and reading that
// back gives the same record, and its JSON can be made. Anything else (a crash, a sanitizer report,
// another exception) is a finding.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/storage/nrbf/NrbfJson.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "tests/platform/nrbf/GameSaveSchemas.h"

namespace {

using namespace Engine::Nrbf;

void Check(std::span<const std::byte> stream, const Schema& schema) {
  Record record;
  try {
    record = ReadRecord(stream, schema);
  } catch (const FormatError&) {
    return;
  }
  const std::vector<std::byte> again = WriteRecord(record);
  if (ReadRecord(again, schema) != record) __builtin_trap();
  if (ToJson(record).empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::array<Schema, 2> SCHEMAS{Test::GallerySchema(), Test::ShopSchema()};
  const std::span<const std::byte> stream(reinterpret_cast<const std::byte*>(data), size);
  for (const Schema& schema : SCHEMAS) {
    Check(stream, schema);
  }
  return 0;
}
