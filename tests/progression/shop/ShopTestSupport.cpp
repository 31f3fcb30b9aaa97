/*
 * Builds shop content as JSON resources for tests, boots a world on it, and inspects the results.
 * A TestShop description is turned into item files plus one configuration that refers to them by
 * path; Booted then points a world at that content directory. Save helpers work on the data
 * directory directly, converting between SaveData records and the binary file under the module's
 * own file name and schema.
 */
#include "tests/progression/shop/ShopTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "core/KelTemplate.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "tests/support/BootedWorld.h"

namespace ShopTesting {

using KelTemplateNamespace::ShopModule;

TestShop StandardShop() {
  return {.Tabs = {{.Category = "Hat",
                    .DefaultId = "hat_none",
                    .Items = {{"hat_a", 100}, {"hat_b", 100}, {"hat_c", 300}, {"hat_free", 0}}},
                   {.Category = "Gown",
                    .DefaultId = "gown_none",
                    .Items = {{"gown_a", 100}, {"gown_b", 300}},
                    .RandomUnlockPrice = 1000,
                    .RandomUnlockPriceMultiplier = 1.5}},
          .Ranks = {3, 5}};
}

namespace {

// The path must match the one WriteItem uses, or the configuration would refer to an item that was
// not written.
std::string ItemRef(const std::string& id) {
  return R"({"asset": "Test Items/)" + id + R"("})";
}

void WriteItem(const Testing::ContentFixture& content, const TestItem& item) {
  content.WriteResource("Test Items/" + item.Id,
                        R"({"type": "CustomizationSceneObject", "fields": {"m_ID": ")" + item.Id +
                            R"(", "m_Price": )" + std::to_string(item.Price) + "}}");
}

}  // namespace

// Strings go into the JSON unescaped, so ids, categories and ExtraFields must already be valid
// there.
void WriteShop(const Testing::ContentFixture& content, const TestShop& shop, const std::string& name) {
  std::string tabs;
  for (const TestTab& tab : shop.Tabs) {
    // The default item gets its own zero-price resource but is not added to the tab's Items list.
    WriteItem(content, {tab.DefaultId, 0});
    std::string items;
    for (const TestItem& item : tab.Items) {
      WriteItem(content, item);
      items += (items.empty() ? "" : ", ") + ItemRef(item.Id);
    }
    // The std::string wrapper is needed because two character pointers cannot be joined with +.
    tabs += (tabs.empty() ? "" : ", ") + std::string(R"({"Category": ")") + tab.Category +
            R"(", "RandomUnlockPrice": )" + std::to_string(tab.RandomUnlockPrice) +
            R"(, "RandomUnlockPriceMultiplier": )" + std::to_string(tab.RandomUnlockPriceMultiplier) +
            R"(, "DefaultItem": )" + ItemRef(tab.DefaultId) + R"(, "Items": [)" + items + "]}";
  }
  std::string ranks;
  for (size_t i = 0; i < shop.Ranks.size(); ++i) {
    // Names count from zero: Ranks {3, 5} gives "Rank 0" needing 3 and "Rank 1" needing 5.
    ranks += (i ? ", " : "") + std::string(R"({"Name": "Rank )") + std::to_string(i) +
             R"(", "ProgressToNext": )" + std::to_string(shop.Ranks[i]) + "}";
  }
  // ExtraFields holds raw JSON members without a leading comma, which is added here.
  content.WriteResource(name, R"({"type": "ShopConfiguration", "fields": {"m_tabs": [)" + tabs +
                                  R"(], "m_ranks": [)" + ranks + "]" +
                                  (shop.ExtraFields.empty() ? "" : ", " + shop.ExtraFields) + "}}");
}

Testing::TestWorldOptions Booted(const Testing::ContentFixture& content, std::filesystem::path data,
                                 uint64_t seed) {
  return Testing::Booted(
      {.ContentDirectory = content.Directory(), .Seed = seed, .DataDirectory = std::move(data)});
}

// Dereferences without a check, so the shop module must already exist.
ShopModule& Shop() {
  return *KelTemplateNamespace::KelTemplate::Shop();
}

// Events without a "file" value fall back to an empty string instead of failing.
int ShopSaves(const Testing::TestWorld& w) {
  int count = 0;
  for (const auto& e : w.TraceEvents("save"))
    count += e.value("file", "") == ShopModule::SAVE_FILE_NAME;
  return count;
}

void SeedSave(const std::filesystem::path& dataDirectory, const ShopModule::SaveData& data) {
  const std::vector<std::byte> bytes = Engine::Nrbf::WriteRecord(data.ToRecord());
  // The explicit size keeps zero bytes inside the binary data from cutting it short.
  Testing::WriteFile(dataDirectory / ShopModule::SAVE_FILE_NAME,
                     std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Returns nullopt when the file cannot be opened, so a test can tell that from a decoded record.
std::optional<Engine::Nrbf::Record> ReadSave(const std::filesystem::path& dataDirectory) {
  std::ifstream in(dataDirectory / ShopModule::SAVE_FILE_NAME, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Engine::Nrbf::ReadRecord(std::as_bytes(std::span(bytes.data(), bytes.size())),
                                  ShopModule::SaveData::Schema());
}

// Keeps order and length, with null entries shown as "(none)".
std::vector<std::string> IdsOf(const ShopModule::ItemList& items) {
  std::vector<std::string> ids;
  for (const auto& item : items)
    ids.push_back(item ? item->ID() : "(none)");
  return ids;
}

}  // namespace ShopTesting
