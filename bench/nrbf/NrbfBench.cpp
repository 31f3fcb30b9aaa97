// Writing and reading the two save records, from the modules' records to the stream and back. The
// argument is the number of levels passed (gallery) or items owned (shop); 60 and 40 are a player some
// weeks in, 1000 a long tail. Every benchmark reports heap allocations per iteration (counted by the
// bench support's operator new).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/nrbf/NrbfJson.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "progression/GallerySaveData.h"
#include "progression/ShopSaveData.h"

namespace {

using namespace Engine;
using namespace Engine::Nrbf;
using KelTemplateNamespace::GallerySaveData;
using KelTemplateNamespace::ShopSaveData;

GallerySaveData Gallery(int64_t levels) {
  GallerySaveData data;
  for (int64_t i = 0; i < levels; ++i) {
    data.PassedLevels.push_back("Level_" + std::to_string(i));
    data.Highscores.push_back(static_cast<int32_t>(i % 100));
  }
  data.ActiveLevelIndex = static_cast<int32_t>(levels);
  data.ActiveLevelId = "Level_" + std::to_string(levels);
  data.Stage = static_cast<int32_t>(levels / 5);
  data.Checkpoint = static_cast<int32_t>(levels % 5);
  data.TotalPlayedLevelCount = static_cast<int32_t>(levels * 2);
  return data;
}

ShopSaveData Shop(int64_t items) {
  ShopSaveData data;
  data.Coins = 123'456;
  for (int64_t i = 0; i < items; ++i) {
    data.UnlockedItems.push_back("item_skin_" + std::to_string(i));
  }
  data.EquippedItems = {"item_skin_0", "item_skin_1", "item_skin_2", "item_skin_3"};
  data.NextFreeUnlock = "item_skin_" + std::to_string(items);
  data.NextFreeUnlockProgress = 3;
  return data;
}

void CountAllocations(benchmark::State& state, const Bench::AllocationScope& allocations) {
  state.counters["allocs"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}

// What a save does before the file is replaced: the module's record into the stream, whose buffer is
// kept from one save to the next.
template <class Data>
void BM_Write(benchmark::State& state, Data (*make)(int64_t)) {
  const Data data = make(state.range(0));
  std::vector<std::byte> out;
  WriteRecord(data.ToRecord(), out);
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    WriteRecord(data.ToRecord(), out);
    benchmark::DoNotOptimize(out.data());
  }
  CountAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.counters["stream_bytes"] = static_cast<double>(out.size());
}

// What a load does once the file is in memory: the stream into the module's record.
template <class Data>
void BM_Read(benchmark::State& state, Data (*make)(int64_t)) {
  const std::vector<std::byte> stream = WriteRecord(make(state.range(0)).ToRecord());
  const Bench::AllocationScope allocations;
  for (auto _ : state) {
    Data data = Data::FromRecord(ReadRecord(stream, Data::Schema()));
    benchmark::DoNotOptimize(&data);
  }
  CountAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void BM_ToJson(benchmark::State& state) {
  const Record record = Gallery(state.range(0)).ToRecord();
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
  const GallerySaveData data = Gallery(state.range(0));
  std::vector<std::byte> out;
  std::string error;
  for (auto _ : state) {
    WriteRecord(data.ToRecord(), out);
    if (!AtomicFile::Write(folder / "levels.dat", out, &error, SYNC)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::filesystem::remove_all(folder);
}

BENCHMARK_CAPTURE(BM_Write, Gallery, &Gallery)->Name("WriteGallery")->Arg(60)->Arg(1000);
BENCHMARK_CAPTURE(BM_Write, Shop, &Shop)->Name("WriteShop")->Arg(40)->Arg(1000);
BENCHMARK_CAPTURE(BM_Read, Gallery, &Gallery)->Name("ReadGallery")->Arg(60)->Arg(1000);
BENCHMARK_CAPTURE(BM_Read, Shop, &Shop)->Name("ReadShop")->Arg(40)->Arg(1000);
BENCHMARK(BM_ToJson)->Name("GalleryToJson")->Arg(60);
BENCHMARK(BM_SaveFile<AtomicFile::Sync::None>)->Name("SaveGalleryFileNoSync")->Arg(60);
BENCHMARK(BM_SaveFile<AtomicFile::Sync::Full>)->Name("SaveGalleryFileSynced")->Arg(60);

}  // namespace

BENCHMARK_MAIN();
