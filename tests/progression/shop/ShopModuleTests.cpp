// The shop's rules: installing a configuration, coins, unlocks and equips with their writes,
// random unlocks, free unlocks and ranks.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "platform/scene/Resources.h"
#include "progression/ShopModule.h"
#include "tests/progression/shop/ShopTestSupport.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;
using namespace ShopTesting;
using Testing::ContentFixture;
using Testing::TestWorld;

namespace {

// Drives the shop module through a booted world and compares its live state, its record and the
// file it writes. The configuration is written or removed before the boot, because the boot
// installs it. ShopSaves counts the writes, so a count that stays put shows that a call changed
// memory only. Calls that pass false for saving set up state without disturbing that count.
// Expected ID lists are compared in order, since the order of ownership and of worn items is part
// of the behaviour.
std::vector<std::string> Strings(std::initializer_list<const char*> list) {
  return {list.begin(), list.end()};
}

// One tab of `count` items priced 100, 200, ... in a config of its own.
TestShop OneTabShop(int count, std::vector<int> ranks = {}, std::string extra = "") {
  // Items are named hat_0, hat_1 and so on with rising prices, so index order is also price order.
  // The free-unlock tests depend on this to know which item comes next.
  TestTab tab{.Category = "Hat", .DefaultId = "hat_none"};
  for (int i = 0; i < count; ++i)
    tab.Items.push_back({"hat_" + std::to_string(i), 100 * (i + 1)});
  return {.Tabs = {tab}, .Ranks = std::move(ranks), .ExtraFields = std::move(extra)};
}

}  // namespace

TEST(ShopModule, InstallingOwnsTheDefaultsAndWearsOneItemPerCategoryWithoutWriting) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  TestWorld w(Booted(content));
  // Runs a few frames first, so the checks for no writes also cover what happens after the boot.
  w.Step(3);
  ShopModule& shop = Shop();
  ASSERT_NE(shop.Configuration(), nullptr);
  EXPECT_EQ(IdsOf(shop.GetActiveCustomizations()), Strings({"hat_none", "gown_none"})) << "tab order";
  EXPECT_EQ(shop.Data().UnlockedItems, Strings({"hat_none", "gown_none"}));
  EXPECT_TRUE(shop.IsCustomizationUnlocked("hat_none"));
  EXPECT_EQ(shop.GetActiveCustomization("Gown")->ID(), "gown_none");
  EXPECT_EQ(shop.GetCustomizationByID("hat_b")->Category(), "Hat") << "categories come from the tab";
  // Callers that need a default item must get it from the worn items or from the category's full
  // list.
  EXPECT_EQ(shop.GetCustomizationByID("hat_none"), nullptr) << "default items are not searched";
  EXPECT_EQ(IdsOf(shop.GetAllCustomizations("Gown")), Strings({"gown_none", "gown_a", "gown_b"}));
  EXPECT_TRUE(shop.GetAllCustomizations("Shoes").empty());
  EXPECT_EQ(ShopSaves(w), 0) << "installing writes nothing";
  EXPECT_FALSE(ReadSave(w.DataDirectory())) << "a bare start writes no file";
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error) + w.CountLogs(Engine::LogKind::Exception), 0) << w.LogText();

  // A price of 0 owns an item for the shop without making it a purchase.
  EXPECT_TRUE(shop.IsCustomizationUnlocked(shop.GetCustomizationByID("hat_free")));
  EXPECT_FALSE(shop.IsCustomizationUnlocked("hat_free"));
  // Starts at values the call should never give here, so outputs left unset would fail.
  int rank = -1, progress = -1;
  shop.GetRankProgress(rank, progress);
  EXPECT_EQ(rank, 0);
  // The two defaults in the record and the item priced 0 are all left out of the purchase count.
  EXPECT_EQ(progress, 0);

  // Installing the same configuration again changes nothing; another one replaces it.
  shop.EquipCustomizationItem(shop.GetCustomizationByID("hat_a"), false);
  // hat_a was equipped without saving and is not in the record. A real reinstall would dress the
  // player from the record and bring back hat_none.
  shop.SetConfiguration(shop.Configuration());
  EXPECT_EQ(shop.GetActiveCustomization("Hat")->ID(), "hat_a");
  WriteShop(content, OneTabShop(2), "Other Shop");
  shop.SetConfiguration(Engine::Resources::Current().Load<ShopConfiguration>("Other Shop"));
  EXPECT_EQ(shop.Configuration()->Name(), "Other Shop");
  // The new shop has no gown tab, so that category disappears, and the hat falls back to the new
  // tab's default.
  EXPECT_EQ(IdsOf(shop.GetActiveCustomizations()), Strings({"hat_none"}));
  EXPECT_EQ(ShopSaves(w), 0);
}

TEST(ShopModule, WornItemsComeFromTheRecordAndFallBackToTheDefault) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  // Declared before the world, so the data folder is still there when the world is destroyed.
  const ScratchDirectory scratch("worn");
  const std::filesystem::path& data = scratch.Path();
  // "gown_gone" is no longer sold; the hat worn is the first listed item the record wears.
  SeedSave(data, {.UnlockedItems = {"hat_c", "gown_a"}, .EquippedItems = {"gown_gone", "hat_c", "hat_b"}});
  TestWorld w(Booted(content, data));
  ShopModule& shop = Shop();
  // The tab lists hat_b before hat_c, so hat_b wins although the record names hat_c first. It is
  // worn without being owned. No gown in the tab matches "gown_gone", so that category gets its
  // default.
  EXPECT_EQ(IdsOf(shop.GetActiveCustomizations()), Strings({"hat_b", "gown_none"}));
  // The defaults are added behind the saved entries, whose order is kept.
  EXPECT_EQ(shop.Data().UnlockedItems, Strings({"hat_c", "gown_a", "hat_none", "gown_none"}));
  int rank = -1, progress = -1;
  shop.GetRankProgress(rank, progress);
  EXPECT_EQ(progress, 2) << "hat_c and gown_a are purchases";
  EXPECT_EQ(ShopSaves(w), 0);
}

TEST(ShopModule, CoinsStayBetweenZeroAndTheLargestBalance) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
  constexpr int64_t MIN = std::numeric_limits<int64_t>::min();
  struct Case {
    int64_t Start, Amount, Expected;
    bool Save;
  };
  // The sums cover both ends of the range. 5e18 + 5e18 is 1e19, above the 64-bit maximum of about
  // 9.22e18, so the balance stops at MAX. MAX + MIN is -1 and stops at 0.
  const Case cases[] = {
      {300, -1000, 0, true},
      {300, -300, 0, true},
      {300, 0, 300, true},  // 0 does nothing at all, not even a write
      {300, 250, 550, false},
      {0, MIN, 0, true},
      {5'000'000'000'000'000'000, 5'000'000'000'000'000'000, MAX, true},
      {MAX - 5, 10, MAX, true},
      {MAX, MIN, 0, true},
      {9'000'000'000'000'000'000, -1, 8'999'999'999'999'999'999, true},
  };
  for (const Case& c : cases) {
    // Adding MIN empties any balance, because the result is held at 0.
    shop.IncrementCoins(MIN, false);  // back to 0
    shop.IncrementCoins(c.Start, false);
    ASSERT_EQ(shop.Coins(), c.Start);
    const int before = ShopSaves(w);
    shop.IncrementCoins(c.Amount, c.Save);
    EXPECT_EQ(shop.Coins(), c.Expected) << c.Start << " + " << c.Amount;
    // The write depends on the amount and not on a changed balance: 0 plus MIN leaves 0 and still
    // writes once.
    EXPECT_EQ(ShopSaves(w) - before, c.Save && c.Amount != 0 ? 1 : 0) << c.Start << " + " << c.Amount;
  }
  shop.IncrementCoins(MIN, false);
  shop.IncrementCoins(MAX, true);
  ASSERT_TRUE(ReadSave(w.DataDirectory()));
  // Read back from the file, to show that the largest balance survives saving with all its digits.
  EXPECT_EQ(*ReadSave(w.DataDirectory())->Get<int64_t>("coins"), MAX);
}

TEST(ShopModule, UnlocksAndEquipsWriteOnlyWhenAsked) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  CustomizationItem* hatA = shop.GetCustomizationByID("hat_a");
  CustomizationItem* hatB = shop.GetCustomizationByID("hat_b");
  CustomizationItem* hatC = shop.GetCustomizationByID("hat_c");
  CustomizationItem* gownA = shop.GetCustomizationByID("gown_a");

  shop.UnlockCustomizationItem(hatA, false);
  EXPECT_TRUE(shop.IsCustomizationUnlocked(hatA));
  EXPECT_EQ(ShopSaves(w), 0);
  // Asking for a save does not help here: the earlier unlock stays in memory until some later call
  // writes.
  shop.UnlockCustomizationItem(hatA, true);
  EXPECT_EQ(ShopSaves(w), 0) << "an owned item is left alone";
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("hat_free"), true);
  EXPECT_EQ(ShopSaves(w), 0) << "free by price counts as owned";
  shop.UnlockCustomizationItem(hatB, true);
  EXPECT_EQ(ShopSaves(w), 1);
  EXPECT_EQ(shop.Data().UnlockedItems, Strings({"hat_none", "gown_none", "hat_a", "hat_b"}))
      << "in unlock order";
  EXPECT_FALSE(shop.AreAllCustomizationsUnlocked(0));
  shop.UnlockCustomizationItem(hatC, false);
  // hat_free was never entered in the record, yet the tab is complete, because an item priced 0
  // counts as owned.
  EXPECT_TRUE(shop.AreAllCustomizationsUnlocked(0));
  EXPECT_FALSE(shop.AreAllCustomizationsUnlocked(1));

  // Without saving, only the live list changes; the record's equipped items stay empty until a
  // call that writes.
  shop.EquipCustomizationItem(hatA, false);
  EXPECT_EQ(ShopSaves(w), 1);
  EXPECT_EQ(IdsOf(shop.GetActiveCustomizations()), Strings({"gown_none", "hat_a"}))
      << "the category moves to the end";
  EXPECT_TRUE(shop.Data().EquippedItems.empty());
  // Saving copies the whole worn list into the record, so the hat equipped earlier without saving
  // is stored along with this gown.
  shop.EquipCustomizationItem(gownA, true);  // worn although it is not owned
  EXPECT_EQ(ShopSaves(w), 2);
  EXPECT_EQ(IdsOf(shop.GetActiveCustomizations()), Strings({"hat_a", "gown_a"}));
  EXPECT_EQ(shop.Data().EquippedItems, Strings({"hat_a", "gown_a"}));
  EXPECT_EQ(*ReadSave(w.DataDirectory())->Get<std::optional<Engine::Nrbf::StringList>>("equippedItems"),
            (Engine::Nrbf::StringList{"hat_a", "gown_a"}));

  // Everything at once: the record then owns exactly the tabs' items, defaults dropped.
  shop.UnlockAllCustomizationItems();
  // Six items are unlocked with a single write.
  EXPECT_EQ(ShopSaves(w), 3);
  EXPECT_EQ(shop.Data().UnlockedItems, Strings({"hat_a", "hat_b", "hat_c", "hat_free", "gown_a", "gown_b"}));
  // Asking by ID looks only in the record, which no longer lists the default. Asking with the item
  // itself also considers its price, so the next check gives the opposite answer.
  EXPECT_FALSE(shop.IsCustomizationUnlocked("hat_none"));
  EXPECT_TRUE(shop.IsCustomizationUnlocked(shop.GetAllCustomizations("Hat").front().Get()))
      << "free by price";
}

TEST(ShopModule, TabsWrapAroundAndRaiseTheTabChange) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  std::vector<std::string> raised;
  shop.OnActiveTabChanged.Add(
      [&](const ShopConfiguration::TabHolder& tab) { raised.push_back(tab.Category); });
  EXPECT_EQ(shop.GetActiveTab()->Category, "Hat");
  EXPECT_FALSE(shop.IsSelectedTabUsingRandomUnlock());
  struct Case {
    int Index;
    const char* Category;
  };
  // With two tabs, 3 wraps to 1, -1 to 1 and -4 to 0. The remainder operator alone would give -1
  // for -1, so negative indexes need their own handling. Index 3 lands on the tab already
  // selected, which is why five calls raise only four events.
  for (const Case& c :
       {Case{1, "Gown"}, Case{3, "Gown"}, Case{2, "Hat"}, Case{-1, "Gown"}, Case{-4, "Hat"}}) {
    shop.SetActiveTab(c.Index);
    EXPECT_EQ(shop.GetActiveTab()->Category, c.Category) << c.Index;
  }
  EXPECT_EQ(raised, Strings({"Gown", "Hat", "Gown", "Hat"})) << "raised only when the tab changes";
  shop.SetActiveTab(1);
  EXPECT_TRUE(shop.IsSelectedTabUsingRandomUnlock());
  // The selected tab is not stored, so changing it writes nothing.
  EXPECT_EQ(ShopSaves(w), 0);
}

TEST(ShopModule, RandomUnlockPriceGrowsWithEveryOwnedPricedItemOfTheTab) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  WriteShop(content,
            {.Tabs = {{.Category = "Gown",
                       .DefaultId = "g_none",
                       .Items = {{"g_a", 100}, {"g_free", 0}, {"g_b", 100}},
                       .RandomUnlockPrice = 999,
                       .RandomUnlockPriceMultiplier = 1.1}}},
            "Odd Shop");
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  shop.SetActiveTab(1);
  // Nothing in this tab is bought yet, so this is the bare base price. Each owned gown then
  // multiplies it by 1.5: 1000, 1500, 2250.
  EXPECT_EQ(shop.CalculateRandomUnlockPrice(), 1000);
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("hat_a"), false);
  EXPECT_EQ(shop.CalculateRandomUnlockPrice(), 1000) << "items of other tabs do not count";
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("gown_b"), false);
  EXPECT_EQ(shop.CalculateRandomUnlockPrice(), 1500);
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("gown_a"), false);
  EXPECT_EQ(shop.CalculateRandomUnlockPrice(), 2250);
  shop.SetActiveTab(0);
  EXPECT_EQ(shop.CalculateRandomUnlockPrice(), 0) << "a tab without random unlock has base 0";

  // Selects the second tab before installing a shop that has only one, so the old index would
  // point past the end.
  shop.SetActiveTab(1);
  shop.SetConfiguration(Engine::Resources::Current().Load<ShopConfiguration>("Odd Shop"));
  EXPECT_EQ(shop.GetActiveTab()->Category, "Gown") << "the selected tab falls back into range";
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("g_a"), false);
  // 999 x 1.1 is 1098.9, cut to 1098. Counting g_free too would apply the factor twice and give
  // 1208.
  EXPECT_EQ(shop.CalculateRandomUnlockPrice(), 1098) << "999 x 1.1, truncated; the free item does not count";

  // A price beyond the 64-bit range stays at its end rather than wrapping.
  WriteShop(content,
            {.Tabs = {{.Category = "Gown",
                       .DefaultId = "h_none",
                       .Items = {{"h_a", 1}, {"h_b", 1}},
                       .RandomUnlockPrice = 4'000'000'000'000'000'000,
                       .RandomUnlockPriceMultiplier = 1000}}},
            "Steep Shop");
  shop.SetConfiguration(Engine::Resources::Current().Load<ShopConfiguration>("Steep Shop"));
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("h_a"), false);
  // One owned item makes the price 4e18 x 1000 = 4e21, far above the maximum of about 9.22e18.
  EXPECT_EQ(shop.CalculateRandomUnlockPrice(), std::numeric_limits<int64_t>::max());
}

TEST(ShopModule, RandomUnlockDrawsLockedItemsByInversePrice) {
  ContentFixture content;
  WriteShop(content, {.Tabs = {{.Category = "Gown",
                                .DefaultId = "gown_none",
                                .Items = {{"cheap", 100}, {"owned", 50}, {"dear", 300}, {"free", 0}},
                                .RandomUnlockPrice = 500}}});
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("owned"), false);
  std::map<std::string, int> drawn;
  constexpr int DRAWS = 8000;
  // A draw does not unlock the item, so every round picks from the same two locked items.
  for (int i = 0; i < DRAWS; ++i) {
    CustomizationItem* item = shop.GetRandomUnlockItem();
    ASSERT_NE(item, nullptr);
    ++drawn[item->ID()];
  }
  // The item priced 0 has to be left out before weighting, since it has no finite inverse price.
  EXPECT_EQ(drawn.size(), 2u) << "only locked items are drawn";
  // The weights are 1/100 and 1/300, a ratio of 3 to 1, hence 0.75 and 0.25. Over 8000 draws the
  // standard deviation is about 0.005, so 0.02 leaves room for chance.
  EXPECT_NEAR(drawn["cheap"] / double(DRAWS), 0.75, 0.02);
  EXPECT_NEAR(drawn["dear"] / double(DRAWS), 0.25, 0.02);

  shop.UnlockCustomizationItem(shop.GetCustomizationByID("cheap"), false);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(shop.GetRandomUnlockItem()->ID(), "dear");
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("dear"), false);
  EXPECT_EQ(shop.GetRandomUnlockItem(), nullptr) << "all owned";
  // The item priced 0 was never unlocked, and it does not keep the tab from being complete.
  EXPECT_TRUE(shop.AreAllCustomizationsUnlocked(0));
}

TEST(ShopModule, RanksCountPurchasesIntoEachRank) {
  ContentFixture content;
  WriteShop(content, OneTabShop(9, {3, 5}));
  struct Case {
    int Purchases, Rank, Progress;
  };
  // The rank list holds the size of each rank and not running totals. 7 purchases fill the first 3
  // and leave 4 in rank 1; 8 fill 3 + 5 and reach rank 2. Beyond the last rank, progress simply
  // goes on counting.
  for (const Case& c :
       {Case{0, 0, 0}, Case{2, 0, 2}, Case{3, 1, 0}, Case{7, 1, 4}, Case{8, 2, 0}, Case{9, 2, 1}}) {
    // Each case gets a new data folder, so purchases seeded for one do not reach the next.
    const ScratchDirectory scratch("ranks");
    const std::filesystem::path& data = scratch.Path();
    ShopModule::SaveData seeded;
    for (int i = 0; i < c.Purchases; ++i)
      seeded.UnlockedItems.push_back("hat_" + std::to_string(i));
    SeedSave(data, seeded);
    // The world is booted after seeding, because the record is read when the shop starts.
    TestWorld w(Booted(content, data));
    int rank = -1, progress = -1;
    Shop().GetRankProgress(rank, progress);
    EXPECT_EQ(rank, c.Rank) << c.Purchases << " purchases";
    EXPECT_EQ(progress, c.Progress) << c.Purchases << " purchases";
  }
}

TEST(ShopModule, FreeUnlockReachesItsItemOnThe4thStepThenAfter8MoreThenEvery12) {
  ContentFixture content;
  WriteShop(content, OneTabShop(5));
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  std::vector<int> unlockedOn;
  std::vector<std::pair<int, int>> shown;  // the numbers the caller sees on the first calls
  for (int call = 1; call <= 40; ++call) {
    // Zeroed on every call, because numbers passed in from the last round would be kept and would
    // decide the unlock.
    int current = 0, total = 0;
    CustomizationItem* item = shop.GetNextFreeCustomizationItem(true, current, total);
    ASSERT_NE(item, nullptr) << call;
    if (call <= 5) shown.emplace_back(current, total);
    // The call returns the target it is working towards, which is locked until the interval
    // completes. Finding it unlocked therefore marks exactly the winning calls.
    if (shop.IsCustomizationUnlocked(item)) unlockedOn.push_back(call);
  }
  EXPECT_EQ(unlockedOn, (std::vector<int>{4, 12, 24, 36}));
  // The numbers show the progress before the call's own step, so the winning 4th call reads 3 of 4
  // and the 5th starts the next interval at 0 of 8.
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {0, 8}}));
  EXPECT_EQ(shop.Data().NextFreeUnlockProgress, 40);
  // Four of these calls also unlock an item, and that shares the write of the step.
  EXPECT_EQ(ShopSaves(w), 40) << "with auto-save every step is written once";
  // The cheapest locked item is always the target: they were won in price order.
  for (const char* id : {"hat_0", "hat_1", "hat_2", "hat_3"})
    EXPECT_TRUE(shop.IsCustomizationUnlocked(id)) << id;
  // Four of the five items are won within 40 calls, so one is still left as the target.
  EXPECT_EQ(*shop.Data().NextFreeUnlock, "hat_4");

  // Each free item is reported as unlocked content, by category and asset name.
  std::vector<std::string> reported;
  // Events without an ID read as an empty string and are skipped by the prefix check.
  for (const auto& e : w.TraceEvents("analytics")) {
    const std::string id = e.value("id", "");
    if (id.starts_with("content_unlock")) reported.push_back(id);
  }
  EXPECT_EQ(reported, Strings({"content_unlock:content_Hat_hat_0", "content_unlock:content_Hat_hat_1",
                               "content_unlock:content_Hat_hat_2", "content_unlock:content_Hat_hat_3"}));
}

TEST(ShopModule, FreeUnlockWithoutProgressOnlyWritesANewTarget) {
  ContentFixture content;
  WriteShop(content, OneTabShop(3));
  WriteShop(content, OneTabShop(3, {}, R"("m_autoSaveFreeUnlockProgress": false)"), "Manual Shop");
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  int current = 0, total = 0;
  EXPECT_EQ(shop.GetNextFreeCustomizationItem(false, current, total)->ID(), "hat_0");
  EXPECT_EQ(ShopSaves(w), 1) << "a new target is written";
  EXPECT_EQ(*ReadSave(w.DataDirectory())->Get<Engine::Nrbf::NullableString>("nextFreeUnlock"), "hat_0");
  // Asking again without progress keeps both the target and the stored progress, however often it
  // is done.
  for (int i = 0; i < 5; ++i) {
    current = 0;
    total = 0;
    shop.GetNextFreeCustomizationItem(false, current, total);
  }
  EXPECT_EQ(shop.Data().NextFreeUnlockProgress, 0);
  EXPECT_EQ(ShopSaves(w), 1) << "the same target: nothing to write";

  // The numbers a caller passes in are left as they are and decide the unlock.
  current = 3;
  total = 4;
  // The stored progress is 0, which alone would read 0 of 4 and unlock nothing. The unlock comes
  // from the 3 of 4 passed in.
  EXPECT_EQ(shop.GetNextFreeCustomizationItem(true, current, total)->ID(), "hat_0");
  EXPECT_EQ(current, 3);
  EXPECT_EQ(total, 4);
  EXPECT_TRUE(shop.IsCustomizationUnlocked("hat_0"));
  // The stored progress goes up by one step and does not take over the caller's 3.
  EXPECT_EQ(shop.Data().NextFreeUnlockProgress, 1);
  EXPECT_EQ(ShopSaves(w), 2);

  // Without auto-save nothing is written, not even the unlock.
  shop.SetConfiguration(Engine::Resources::Current().Load<ShopConfiguration>("Manual Shop"));
  EXPECT_FALSE(shop.AutoSaveFreeUnlockProgress());
  // Only the even rounds advance, so 6 of the 12 calls add a step and the stored progress goes
  // from 1 to 7.
  for (int i = 0; i < 12; ++i) {
    current = 0;
    total = 0;
    shop.GetNextFreeCustomizationItem(i % 2 == 0, current, total);
  }
  EXPECT_EQ(shop.Data().NextFreeUnlockProgress, 7);
  // The progress made under the earlier shop carries over, so hat_1 is won on the third advancing
  // call here. The next interval needs 8 more steps, which is why hat_2 stays locked.
  EXPECT_TRUE(shop.IsCustomizationUnlocked("hat_1")) << "the 4th step in all completes the first interval";
  EXPECT_FALSE(shop.IsCustomizationUnlocked("hat_2"));
  EXPECT_EQ(ShopSaves(w), 2);
}

TEST(ShopModule, FreeUnlockTargetIsTheCheapestLockedItemOfARandomTab) {
  ContentFixture content;
  WriteShop(content,
            {.Tabs = {{.Category = "Hat",
                       .DefaultId = "hat_none",
                       .Items = {{"hat_dear", 300}, {"hat_x", 100}, {"hat_y", 100}}},
                      {.Category = "Gown", .DefaultId = "gown_none", .Items = {{"gown_x", 200}}},
                      {.Category = "Shoes", .DefaultId = "shoes_none", .Items = {{"shoes_owned", 10}}}}});
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  // Leaves the shoes tab with nothing to win, so a start there has to move on to another tab.
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("shoes_owned"), false);
  std::map<std::string, int> targets;
  // Each round picks a target afresh. The reset must leave shoes_owned unlocked, or it would
  // appear as a fourth target.
  for (int i = 0; i < 300; ++i) {
    shop.ResetSettings();  // forgets the target
    int current = 0, total = 0;
    ++targets[shop.GetNextFreeCustomizationItem(false, current, total)->ID()];
  }
  EXPECT_EQ(targets.size(), 3u) << "the cheapest of each tab, and either of two equal prices";
  EXPECT_EQ(targets.count("hat_dear"), 0u);
  // Tabs are started at random; the shoes tab has no locked item and hands over to the hats.
  EXPECT_NEAR(targets["gown_x"] / 300.0, 1 / 3.0, 0.08);
  // Hats are reached from their own tab and from the empty shoes tab, 2/3 of all rounds, and the
  // two items of equal price share that as 1/3 each.
  EXPECT_NEAR(targets["hat_x"] / 300.0, 1 / 3.0, 0.08);
  EXPECT_NEAR(targets["hat_y"] / 300.0, 1 / 3.0, 0.08);
}

TEST(ShopModule, WhenEverythingIsOwnedThereIsNoFreeItemAndNoProgress) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  shop.UnlockAllCustomizationItems();
  // Unlocking everything has written already, so the count is taken here as the baseline for the
  // calls below.
  const int saves = ShopSaves(w);
  int current = 0, total = 0;
  EXPECT_EQ(shop.GetNextFreeCustomizationItem(true, current, total), nullptr);
  EXPECT_EQ(shop.GetNextFreeCustomizationItem(false, current, total), nullptr);
  // With no target left, even the call that asks for progress must not advance the stored number.
  EXPECT_EQ(shop.Data().NextFreeUnlockProgress, 0);
  EXPECT_EQ(ShopSaves(w), saves);
  shop.SetActiveTab(1);
  EXPECT_EQ(shop.GetRandomUnlockItem(), nullptr);
}

TEST(ShopModule, WithoutAConfigurationTheShopRefusesToOpenAndHasNothingToGive) {
  ContentFixture content;
  // Removed before the boot, so the shop finds no configuration to install.
  content.Remove("resources/Default Shop Config.json");
  TestWorld w(Booted(content));
  w.Step();
  ShopModule& shop = Shop();
  EXPECT_EQ(shop.Configuration(), nullptr);
  shop.OnShopOpening();
  EXPECT_TRUE(
      w.HasLogContaining(Engine::LogKind::Error, "Call SetConfiguration before displaying the Shop!"));
  // Exactly one error means that booting without a configuration is not reported; only opening the
  // shop is.
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
  int current = 0, total = 0;
  EXPECT_EQ(shop.GetNextFreeCustomizationItem(true, current, total), nullptr);
  EXPECT_EQ(shop.ShopScene(), "");
  // A configuration's own default is true, but with none installed the answer is false.
  EXPECT_FALSE(shop.AutoSaveFreeUnlockProgress());
  EXPECT_EQ(shop.GetActiveTab(), nullptr);
  EXPECT_EQ(shop.CalculateRandomUnlockPrice(), 0);
  // There are no tabs to wrap the index around, so the call has to return without dividing by the
  // tab count.
  shop.SetActiveTab(2);
  shop.IncrementCoins(40, true);
  EXPECT_EQ(shop.Coins(), 40) << "coins work without a configuration";
  EXPECT_EQ(ShopSaves(w), 1);
}

TEST(ShopModule, ClosingTheShopSavesTheWornItems) {
  ContentFixture content;
  WriteShop(content, StandardShop());
  TestWorld w(Booted(content));
  ShopModule& shop = Shop();
  shop.OnShopOpening();  // the screen previews the worn items as it opens; closing is what is watched
  std::vector<std::vector<std::string>> changes;
  // Stores the IDs and not the list itself, so each entry keeps what was worn at the moment of the
  // event.
  shop.OnCustomizationChanged.Add(
      [&](const ShopModule::ItemList& items) { changes.push_back(IdsOf(items)); });
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("hat_c"), false);
  shop.EquipCustomizationItem(shop.GetCustomizationByID("hat_c"), false);
  EXPECT_EQ(ShopSaves(w), 0);
  shop.OnShopClosing();
  EXPECT_EQ(ShopSaves(w), 1) << "every closing writes";
  // Closing copies the live list into the record, including the hat that was equipped without
  // saving.
  EXPECT_EQ(shop.Data().EquippedItems, Strings({"gown_none", "hat_c"}));
  // The hat was unlocked before it was put on, so closing keeps it and raises no change.
  EXPECT_TRUE(changes.empty()) << "nothing was taken back";
  shop.RefreshCustomization();
  // A refresh raises one event that carries the whole worn list, even though nothing has changed
  // since the equip.
  EXPECT_EQ(changes, (std::vector<std::vector<std::string>>{{"gown_none", "hat_c"}}));
  shop.OnShopClosing();
  // The second closing writes again although the worn items are the same as before.
  EXPECT_EQ(ShopSaves(w), 2);
}
