// Writing and reading the two save records. The argument is the number of levels passed (gallery) or
// items owned (shop); 60 and 40 are a player some weeks in, 1000 a long tail.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/nrbf/NrbfJson.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "tests/platform/nrbf/GameSaveSchemas.h"

namespace {

using namespace Engine;
using namespace Engine::Nrbf;
using namespace Engine::Nrbf::Test;

Record Gallery(int64_t levels) {
  StringList passed;
  Int32List scores;
  for (int64_t i = 0; i < levels; ++i) {
    passed.push_back("Level_" + std::to_string(i));
    scores.push_back(static_cast<int32_t>(i % 100));
  }
  return GalleryRecord({.passedLevels = passed,
                        .highscores = scores,
                        .activeLevelIndex = static_cast<int32_t>(levels),
                        .activeLevelID = "Level_" + std::to_string(levels),
                        .stage = static_cast<int32_t>(levels / 5),
                        .checkpoint = static_cast<int32_t>(levels % 5),
                        .totalPlayedLevelCount = static_cast<int32_t>(levels * 2)});
}

Record Shop(int64_t items) {
  StringList unlocked;
  for (int64_t i = 0; i < items; ++i) {
    unlocked.push_back("item_skin_" + std::to_string(i));
  }
  return ShopRecord({.coins = 123'456,
                     .unlockedItems = unlocked,
                     .equippedItems = StringList{"item_skin_0", "item_skin_1", "item_skin_2", "item_skin_3"},
                     .nextFreeUnlock = "item_skin_" + std::to_string(items),
                     .nextFreeUnlockProgress = 3});
}

Record Make(bool gallery, int64_t count) {
  return gallery ? Gallery(count) : Shop(count);
}

template <bool GALLERY>
void BM_Write(benchmark::State& state) {
  const Record record = Make(GALLERY, state.range(0));
  std::vector<std::byte> out;
  for (auto _ : state) {
    WriteRecord(record, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.counters["stream_bytes"] = static_cast<double>(out.size());
}

template <bool GALLERY>
void BM_Read(benchmark::State& state) {
  const std::vector<std::byte> stream = WriteRecord(Make(GALLERY, state.range(0)));
  const Schema schema = GALLERY ? GallerySchema() : ShopSchema();
  for (auto _ : state) {
    Record record = ReadRecord(stream, schema);
    benchmark::DoNotOptimize(record.Members.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void BM_ToJson(benchmark::State& state) {
  const Record record = Gallery(state.range(0));
  for (auto _ : state) {
    std::string json = ToJson(record);
    benchmark::DoNotOptimize(json.data());
  }
}

// Serialize and replace the file, as a save does. Sync::None measures the work without the disk's
// flush; Sync::Full is what the game pays per save.
template <AtomicFile::Sync SYNC>
void BM_SaveFile(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kel-bench-nrbf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const Record record = Gallery(state.range(0));
  std::vector<std::byte> out;
  std::string error;
  for (auto _ : state) {
    WriteRecord(record, out);
    if (!AtomicFile::Write(folder / "levels.dat", out, &error, SYNC)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_Write<true>)->Name("WriteGallery")->Arg(60)->Arg(1000);
BENCHMARK(BM_Write<false>)->Name("WriteShop")->Arg(40)->Arg(1000);
BENCHMARK(BM_Read<true>)->Name("ReadGallery")->Arg(60)->Arg(1000);
BENCHMARK(BM_Read<false>)->Name("ReadShop")->Arg(40)->Arg(1000);
BENCHMARK(BM_ToJson)->Name("GalleryToJson")->Arg(60);
BENCHMARK(BM_SaveFile<AtomicFile::Sync::None>)->Name("SaveGalleryFileNoSync")->Arg(60);
BENCHMARK(BM_SaveFile<AtomicFile::Sync::Full>)->Name("SaveGalleryFileSynced")->Arg(60);

}  // namespace

BENCHMARK_MAIN();
