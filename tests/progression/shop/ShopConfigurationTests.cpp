// The shop configuration: free-unlock intervals, shop scene validation, price updates, defaults.

#include <gtest/gtest.h>

#include "platform/scene/EngineTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "progression/ShopConfiguration.h"
#include "progression/ShopModule.h"
#include "tests/progression/shop/ShopTestSupport.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;
using Testing::ContentFixture;
using Testing::TestWorld;

namespace {

// An engine-only world that knows the shop's types, on a private content folder.
struct ConfigWorld {
  // Declared before the world, so it is destroyed after it and the folder outlasts the world that
  // reads from it.
  ContentFixture Content;
  // Held by pointer because the world is built in the constructor body, once the types are
  // registered and the content directory can be passed in.
  std::unique_ptr<TestWorld> World;

  ConfigWorld() {
    Engine::RegisterEngineTypes();
    ShopModule::RegisterType();
    World = std::make_unique<TestWorld>(Testing::TestWorldOptions{.ContentDirectory = Content.Directory()});
  }
  // Wraps the given fields in a ShopConfiguration asset, writes it under the name and loads it
  // back. An empty string gives an empty field list, which leaves the class defaults in place.
  ShopConfiguration* Load(const std::string& name, const std::string& fields) {
    Content.WriteResource(name, R"({"type": "ShopConfiguration", "fields": {)" + fields + "}}");
    return Engine::Resources::Current().Load<ShopConfiguration>(name);
  }
};

}  // namespace

TEST(ShopConfiguration, FreeUnlockProgressSplitsTheTotalIntoIntervals) {
  ConfigWorld w;
  ShopConfiguration* standard = w.Load("Standard", "");
  ShopConfiguration* single = w.Load("Single", R"("freeUnlockIntervals": [5])");
  ShopConfiguration* shrinking = w.Load("Shrinking", R"("freeUnlockIntervals": [3, 1])");
  ASSERT_TRUE(standard && single && shrinking);
  struct Case {
    ShopConfiguration* Config;
    int Total, Current, Length;
  };
  // With the default intervals 4, 8 and 12 the last one repeats: a total of 30 loses 4, 8 and 12
  // and leaves 6 of 12. The two billion case leaves 7 of 12 in the same way. A total below the
  // first interval, even a negative one, comes back unchanged.
  const Case cases[] = {
      {standard, 0, 0, 4},   {standard, 3, 3, 4},   {standard, 4, 0, 8},   {standard, 11, 7, 8},
      {standard, 12, 0, 12}, {standard, 24, 0, 12}, {standard, 30, 6, 12}, {standard, 2'000'000'011, 7, 12},
      {single, 0, 0, 5},     {single, 14, 4, 5},    {shrinking, 2, 2, 3},  {shrinking, 3, 0, 1},
      {shrinking, 9, 0, 1},  {standard, -2, -2, 4},
  };
  for (const Case& c : cases) {
    // Values no case expects, so an output the call failed to set would show up.
    int current = -99, length = -99;
    c.Config->GetFreeUnlockProgress(c.Total, current, length);
    EXPECT_EQ(current, c.Current) << c.Config->Name() << " total " << c.Total;
    EXPECT_EQ(length, c.Length) << c.Config->Name() << " total " << c.Total;
  }
  EXPECT_EQ(w.World->CountLogs(Engine::LogKind::Error), 0) << w.World->LogText();
}

// Steps are counted from 1, while the method takes the number of steps already made. The
// completing steps are the running sums 4, 4 + 8 = 12, 12 + 12 = 24 and 24 + 12 = 36.
TEST(ShopConfiguration, TheDefaultIntervalsCompleteOnThe4th12th24thAnd36thStep) {
  ConfigWorld w;
  const ShopConfiguration* config = w.Load("Standard", "");
  std::vector<int> completing;
  for (int step = 1; step <= 40; ++step) {
    int current = 0, length = 0;
    config->GetFreeUnlockProgress(step - 1, current, length);  // the progress before the step
    // Before step 12 the total is 11, which reads as 7 of 8, so that step fills the interval.
    if (current + 1 >= length) completing.push_back(step);
  }
  EXPECT_EQ(completing, (std::vector<int>{4, 12, 24, 36}));
}

TEST(ShopConfiguration, IntervalsThatCannotAdvanceAreReportedOnceAndReadAsOneStep) {
  ConfigWorld w;
  // The three lists cover no entry at all, a zero, and a negative entry behind a valid one. A
  // total of 7 is more than the leading 4, so it cannot be answered from the first interval alone.
  for (const char* intervals : {"[]", "[0]", "[4, -2]"}) {
    // Cleared for each list, so the single error counted below belongs to this asset.
    w.World->ClearCaptures();
    const std::string name = std::string("Bad ") + intervals;
    const ShopConfiguration* config = w.Load(name, std::string(R"("freeUnlockIntervals": )") + intervals);
    ASSERT_NE(config, nullptr) << intervals;
    int current = 0, length = 0;
    config->GetFreeUnlockProgress(7, current, length);
    config->GetFreeUnlockProgress(8, current, length);  // returns: the walk ends
    EXPECT_EQ(length, 1) << intervals;
    EXPECT_EQ(current, 0) << intervals;
    // Two calls were made on the same configuration, so a count of 1 shows the report is not
    // repeated per call.
    EXPECT_EQ(w.World->CountLogs(Engine::LogKind::Error), 1) << intervals << "\n" << w.World->LogText();
  }
}

TEST(ShopConfiguration, ShopSceneIsCheckedAgainstTheBuildListOnce) {
  ConfigWorld w;
  // The scene's name is its file name without extension, not the build list's label.
  Engine::SceneManager::Current().SetBuildList(
      {{"Level_1", "scenes/Level_1.json"}, {"Shop", "scenes/Shop Room.json"}});
  struct Case {
    const char* Name;
    const char* Expected;
    bool Logs;
  };
  // "Shop" is only a label here, and its file is named "Shop Room", so the label is refused.
  // "Level_1" passes because its file has that same name. An empty name means no shop scene and is
  // not an error.
  const Case cases[] = {
      {"", "", false},
      {"Shop Room", "Shop Room", false},
      {"Level_1", "Level_1", false},
      {"Shop", "", true},
      {"Missing", "", true},
  };
  int index = 0;
  for (const Case& c : cases) {
    w.World->ClearCaptures();
    // The running index gives each case an asset of its own, so the result kept by an earlier
    // configuration cannot answer for this one.
    ShopConfiguration* config =
        w.Load("Scene " + std::to_string(index++), std::string(R"("m_shopScene": ")") + c.Name + "\"");
    EXPECT_EQ(config->ShopScene(), c.Expected) << c.Name;
    EXPECT_EQ(
        w.World->HasLogContaining(Engine::LogKind::Error,
                                  std::string("KelTemplate.UI has the following 'Shop Scene' but it is not "
                                              "added to the Build Settings: ") +
                                      c.Name),
        c.Logs)
        << c.Name << "\n"
        << w.World->LogText();
    // Later uses neither search again nor log, even once the build list would hold the name.
    Engine::SceneManager::Current().SetBuildList({{"Later", std::string("scenes/") + c.Name + ".json"}});
    EXPECT_EQ(config->ShopScene(), c.Expected) << c.Name;
    EXPECT_EQ(w.World->CountLogs(Engine::LogKind::Error), c.Logs ? 1 : 0) << c.Name;
    // Puts the original list back, because the next case makes its first check against it.
    Engine::SceneManager::Current().SetBuildList(
        {{"Level_1", "scenes/Level_1.json"}, {"Shop", "scenes/Shop Room.json"}});
  }
}

TEST(ShopConfiguration, UpdatePricesAppliesByPositionToEveryTabAndSparesDefaultItems) {
  ConfigWorld w;
  ShopTesting::WriteShop(
      w.Content,
      {.Tabs = {{.Category = "A", .DefaultId = "a0", .Items = {{"a1", 10}, {"a2", 20}, {"a3", 30}}},
                {.Category = "B", .DefaultId = "b0", .Items = {{"b1", 40}}}}},
      "Priced");
  ShopConfiguration* config = Engine::Resources::Current().Load<ShopConfiguration>("Priced");
  ASSERT_NE(config, nullptr) << w.World->LogText();
  // Two prices against a tab of three items and a tab of one, to cover an array that is too short
  // and one that is too long. The second price does not fit in 32 bits, so it would expose any
  // narrowing on the way.
  const std::array<int64_t, 2> prices{5, 6'000'000'000};
  config->UpdatePrices(prices);
  // Reads through the configuration each time, so it sees the price the item has now.
  const auto priceOf = [&](size_t tab, size_t item) { return config->Tabs()[tab].Items[item]->Price(); };
  EXPECT_EQ(priceOf(0, 0), 5);
  EXPECT_EQ(priceOf(0, 1), 6'000'000'000);
  EXPECT_EQ(priceOf(0, 2), 30) << "beyond the array: unchanged";
  EXPECT_EQ(priceOf(1, 0), 5) << "the same array applies to every tab";
  EXPECT_EQ(config->Tabs()[0].DefaultItem->Price(), 0);
  // An empty array reaches no position, so the prices set before stay.
  config->UpdatePrices({});
  EXPECT_EQ(priceOf(0, 0), 5);
}

TEST(ShopConfiguration, AnEmptyAssetHasTheClassDefaults) {
  ConfigWorld w;
  ShopConfiguration* config = w.Load("Empty", "");
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(config->Tabs().empty());
  EXPECT_TRUE(config->Ranks().empty());
  EXPECT_FLOAT_EQ(config->ShopItemWidth(), 150);
  EXPECT_EQ(config->MaxRankColor(), (Engine::Color{1, 0.92156863f, 0.015686275f, 1}));
  EXPECT_TRUE(config->AutoSaveFreeUnlockProgress());
  EXPECT_EQ(config->ShopScene(), "");
  EXPECT_EQ(config->VideoAdForCoinsRemoteKey(), "shop_reward");
  EXPECT_EQ(config->VideoAdForCoinsDefaultAmount(), 500);
  int current = 0, length = 0;
  // A total of 4 uses up the first interval exactly, so the length returned is the second default
  // interval.
  config->GetFreeUnlockProgress(4, current, length);
  EXPECT_EQ(length, 8) << "intervals {4, 8, 12}";

  // A tab that names only its category shows the defaults of the tab's own fields. The missing
  // default item reads as an empty reference and logs no error.
  const ShopConfiguration* tabbed = w.Load("Tabbed", R"("m_tabs": [{"Category": "Hat"}])");
  ASSERT_EQ(tabbed->Tabs().size(), 1u);
  EXPECT_EQ(tabbed->Tabs()[0].RandomUnlockPrice, 0);
  EXPECT_DOUBLE_EQ(tabbed->Tabs()[0].RandomUnlockPriceMultiplier, 1.0);
  EXPECT_FALSE(tabbed->Tabs()[0].DefaultItem);
  EXPECT_EQ(w.World->CountLogs(Engine::LogKind::Error), 0) << w.World->LogText();
}
