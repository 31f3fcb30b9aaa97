// Writes the seed corpus of nrbf_fuzz: a few save records of both kinds, as the game writes them.
//   nrbf_fuzz_seeds tools/fuzz/corpus/nrbf

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/nrbf/NrbfWriter.h"
#include "progression/GallerySaveData.h"
#include "progression/ShopSaveData.h"

// Builds the records in memory, then writes each to its own file. Returns 2 for a wrong argument
// count, 1 at the first file that fails, leaving earlier ones in place, and 0 when all are
// written.
int main(int argc, char** argv) {
  using namespace Engine::Nrbf;
  using KelTemplateNamespace::GallerySaveData;
  using KelTemplateNamespace::ShopSaveData;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  GallerySaveData played{.ActiveLevelIndex = 6,
                         .ActiveLevelId = "Level_6",
                         .Stage = 1,
                         .Checkpoint = 1,
                         .TotalPlayedLevelCount = 7};
  // Levels 0 to 5 are passed with scores 0 to 50, kept in step by index, while level 6 is active.
  for (int i = 0; i < 6; ++i) {
    played.PassedLevels.push_back("Level_" + std::to_string(i));
    played.Highscores.push_back(10 * i);
  }
  // What the game never writes but a damaged file may hold: a null list and a null level ID.
  Record nulls = GallerySaveData{.ActiveLevelId = std::string(200, 'x')}.ToRecord();
  // Members are picked by position, so this relies on the record's order: the string list first,
  // the integer list second. The list itself holds a null entry and a text with multi-byte
  // characters.
  nulls.Members[0].Value = std::optional<StringList>(StringList{std::nullopt, "Épaule_肩"});
  nulls.Members[1].Value = std::optional<Int32List>();
  // The 200-character ID needs a two-byte length prefix, and the rich shop's coins exceed 32 bits.
  const std::pair<const char*, Record> seeds[] = {
      {"gallery_fresh.dat", GallerySaveData{}.ToRecord()},
      {"gallery_played.dat", played.ToRecord()},
      {"gallery_nulls.dat", nulls},
      {"shop_fresh.dat", ShopSaveData{}.ToRecord()},
      {"shop_rich.dat",
       ShopSaveData{.Coins = 9'000'000'000,
                    .UnlockedItems = {"skin_default", "hat_red", "hat_blue", "shirt", "shoes"},
                    .EquippedItems = {"skin_default", "hat_red"},
                    .NextFreeUnlock = "shoes",
                    .NextFreeUnlockProgress = 2}
           .ToRecord()},
  };
  for (const auto& [name, record] : seeds) {
    const std::vector<std::byte> bytes = WriteRecord(record);
    // Binary mode keeps the bytes untranslated.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
