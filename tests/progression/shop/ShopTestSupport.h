#pragma once
// Shop fixtures: small shops written as content, save files seeded before a boot and read back.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/nrbf/NrbfRecord.h"
#include "progression/ShopModule.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

namespace ShopTesting {

// A fresh temporary folder for a data directory shared by several worlds, removed at the end.
// A temporary folder shared by worlds made one after the other.
using ScratchDirectory = Testing::TempDirectory;

struct TestItem {
  std::string Id;  // also the item asset's name, under "Test Items/"
  int64_t Price = 0;
};

struct TestTab {
  std::string Category;
  std::string DefaultId;
  std::vector<TestItem> Items;
  int64_t RandomUnlockPrice = 0;
  double RandomUnlockPriceMultiplier = 1.0;
};

struct TestShop {
  std::vector<TestTab> Tabs;
  std::vector<int> Ranks;   // ProgressToNext of each rank
  std::string ExtraFields;  // more configuration fields, JSON without braces
};

// Hats sold by price (one free by price), gowns by random unlock at 1000 x 1.5; ranks {3, 5}.
TestShop StandardShop();

// Writes the shop's items (empty scene-object items) and the configuration as resource `name`.
void WriteShop(const Testing::ContentFixture& content, const TestShop& shop,
               const std::string& name = "Default Shop Config");

// Booted on `content`; with a data directory, on that one (kept after the world).
Testing::TestWorldOptions Booted(const Testing::ContentFixture& content, std::filesystem::path data = {},
                                 uint64_t seed = 1);

KelTemplateNamespace::ShopModule& Shop();

// "save" trace events of configuration.dat.
int ShopSaves(const Testing::TestWorld& w);

// Writes a record as configuration.dat into a data directory.
void SeedSave(const std::filesystem::path& dataDirectory,
              const KelTemplateNamespace::ShopModule::SaveData& data);
// The record in configuration.dat of a data directory; nothing when the file is missing.
std::optional<Engine::Nrbf::Record> ReadSave(const std::filesystem::path& dataDirectory);

std::vector<std::string> IdsOf(const KelTemplateNamespace::ShopModule::ItemList& items);

}  // namespace ShopTesting
