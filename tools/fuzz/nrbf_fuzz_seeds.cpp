// Writes the seed corpus of nrbf_fuzz: a few save records of both kinds, as the writer writes them.
//   nrbf_fuzz_seeds tools/fuzz/corpus/nrbf

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/nrbf/NrbfWriter.h"
#include "tests/platform/nrbf/GameSaveSchemas.h"

int main(int argc, char** argv) {
  using namespace Engine::Nrbf;
  using namespace Engine::Nrbf::Test;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  StringList levels;
  Int32List scores;
  for (int i = 0; i < 6; ++i) {
    levels.push_back("Level_" + std::to_string(i));
    scores.push_back(10 * i);
  }
  const std::pair<const char*, Record> seeds[] = {
      {"gallery_fresh.dat", GalleryRecord({})},
      {"gallery_played.dat", GalleryRecord({.passedLevels = levels,
                                            .highscores = scores,
                                            .activeLevelIndex = 6,
                                            .activeLevelID = "Level_6",
                                            .stage = 1,
                                            .checkpoint = 1,
                                            .totalPlayedLevelCount = 7})},
      {"gallery_nulls.dat", GalleryRecord({.passedLevels = StringList{std::nullopt, "Épaule_肩"},
                                           .highscores = std::nullopt,
                                           .activeLevelID = std::string(200, 'x')})},
      {"shop_fresh.dat", ShopRecord({})},
      {"shop_rich.dat",
       ShopRecord({.coins = 9'000'000'000,
                   .unlockedItems = StringList{"skin_default", "hat_red", "hat_blue", "shirt", "shoes"},
                   .equippedItems = StringList{"skin_default", "hat_red"},
                   .nextFreeUnlock = "shoes",
                   .nextFreeUnlockProgress = 2})},
  };
  for (const auto& [name, record] : seeds) {
    const std::vector<std::byte> bytes = WriteRecord(record);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
