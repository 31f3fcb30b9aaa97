// libFuzzer target for the MS-NRBF reader and the game's two save records: any input must either read as
// a record of one of them or fail with FormatError. A record the reader accepts must also survive the
// writer (writing it and reading that back gives the same record, and its JSON can be made), and the
// module's record made from it, mended where needed, must come back unchanged through a write and a
// read. Anything else (a crash, a sanitizer report, another exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/storage/nrbf/NrbfJson.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "progression/GallerySaveData.h"
#include "progression/ShopSaveData.h"

namespace {

using namespace Engine::Nrbf;

template <class Data>
void Check(std::span<const std::byte> stream) {
  Record record;
  try {
    record = ReadRecord(stream, Data::Schema());
  } catch (const FormatError&) {
    return;
  }
  if (ReadRecord(WriteRecord(record), Data::Schema()) != record) __builtin_trap();
  if (ToJson(record).empty()) __builtin_trap();
  const Data data = Data::FromRecord(record);
  if (Data::FromRecord(ReadRecord(WriteRecord(data.ToRecord()), Data::Schema())) != data) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const std::byte> stream(reinterpret_cast<const std::byte*>(data), size);
  Check<KelTemplateNamespace::GallerySaveData>(stream);
  Check<KelTemplateNamespace::ShopSaveData>(stream);
  return 0;
}
