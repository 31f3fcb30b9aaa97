// The shop screen: tab buttons, cells and previews, buying by price and by random unlock with its hops,
// the rank-up, the advert reward's label and what a second opening keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/KelTemplate.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StateAnimator.h"
#include "platform/ui/TextLabel.h"
#include "progression/ShopModule.h"
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"
#include "tests/progression/shop/ShopTestSupport.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TemplateJson.h"
#include "tests/support/TestWorld.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;
using namespace ShopTesting;
using Testing::ContentFixture;
using Testing::TestWorld;

namespace {

// The project's template with a shop screen: the tab strip with its panel, a scrolled grid with the
// highlight, the buttons and labels, and the rank display. The tab and cell templates are resources.
std::string TemplateWithShopScreen() {
  // The numbers tie the JSON together: a "ref" in Fields names the component with the same "id" in
  // Children, so a changed id has to change in both places. Id 200, the fade group of the shop's
  // root object, is referenced twice, as the menu's navigation handler and as shopFadeGroup. The
  // object names matter as well, because Part looks objects up by them.
  return Testing::TemplateJson({
      .UI = {.Fields = R"(
          "UIElements": [
            {"m_type": "MainMenu", "m_navigationHandler": {"ref": 101}},
            {"m_type": "ShopMenu", "m_navigationHandler": {"ref": 200}}])",
             .Children = R"(
          {"name": "Menus", "components": [{"type": "Canvas"}], "children": [
            {"name": "MainMenu", "components": [{"type": "ScreenRect"}, {"id": 101, "type": "FadeGroup"}]}]})"},
      .Shop = {.Fields = R"(
          "shopTabTemplate": {"asset": "Shop Test/Tab"}, "shopItemTemplate": {"asset": "Shop Test/Cell"},
          "background": {"ref": 203}, "itemsScrollView": {"ref": 204}, "tabsHolder": {"ref": 201},
          "itemsHolder": {"ref": 205}, "closeButton": {"ref": 217}, "buyButton": {"ref": 210}, "watchVideoAdButton": {"ref": 211},
          "watchVideoAdForCoinsButton": {"ref": 212}, "watchVideoAdForCoinsButtonText": {"ref": 213},
          "coinsText": {"ref": 214}, "buyButtonLabelText": {"ref": 215}, "buyButtonPriceText": {"ref": 216},
          "selectedItemHighlight": {"ref": 206}, "tabActiveSprite": {"asset": "UI/Pill"},
          "tabInactiveSprite": {"asset": "UI/Card"}, "lockedItemColor": [0.25, 0.25, 0.25, 1],
          "randomUnlockSwapCurve": [[0, 0], [1, 1, 1, 1]], "rankProgressRoot": {"ref": 220},
          "rankIcon": {"ref": 221}, "rankText": {"ref": 222}, "nextRankProgress": {"ref": 223},
          "rankUpAnim": {"ref": 224}, "shopFadeGroup": {"ref": 200})",
               .Children = R"(
          {"id": 199, "name": "ShopMenu", "components": [{"type": "Canvas"}, {"type": "ScreenRect"},
             {"id": 200, "type": "FadeGroup"}], "children": [
            {"name": "Tabs", "components": [{"id": 201, "type": "ScreenRect", "fields": {"sizeDelta": [540, 100]}}],
             "children": [{"name": "Panel", "components": [{"id": 203, "type": "ScreenRect"}, {"type": "Image"}]}]},
            {"name": "Scroll", "components": [{"id": 204, "type": "ScrollView", "fields": {"Content": {"ref": 250}}},
               {"type": "ScreenRect", "fields": {"sizeDelta": [540, 400]}}],
             "children": [{"id": 250, "name": "Grid", "components": [{"type": "ScreenRect", "fields": {"pivot": [0.5, 1],
                 "sizeDelta": [540, 1000]}}, {"id": 205, "type": "GridLayout"}]},
               {"name": "Highlight", "components": [{"id": 206, "type": "ScreenRect"}, {"type": "Image"}]}]},
            {"name": "Close", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 217, "type": "Button"}]},
            {"name": "Buy", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 210, "type": "Button"}]},
            {"name": "Advert", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 211, "type": "Button"}]},
            {"name": "CoinsAdvert", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 212, "type": "Button"}],
             "children": [{"name": "Reward", "components": [{"type": "ScreenRect"}, {"id": 213, "type": "TextLabel"}]}]},
            {"name": "Coins", "components": [{"type": "ScreenRect"}, {"id": 214, "type": "TextLabel"}]},
            {"name": "BuyLabel", "components": [{"type": "ScreenRect"}, {"id": 215, "type": "TextLabel"}]},
            {"name": "BuyPrice", "components": [{"type": "ScreenRect"}, {"id": 216, "type": "TextLabel"}]},
            {"id": 220, "name": "Rank", "components": [{"type": "ScreenRect"}], "children": [
              {"name": "RankIcon", "components": [{"type": "ScreenRect"}, {"id": 221, "type": "Image"}]},
              {"name": "RankText", "components": [{"type": "ScreenRect"}, {"id": 222, "type": "TextLabel"}]},
              {"name": "RankBar", "components": [{"type": "ScreenRect"}, {"id": 223, "type": "Image",
                "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]},
              {"name": "RankUp", "components": [{"type": "ScreenRect"}, {"id": 224, "type": "StateAnimator",
                "fields": {"States": [{"Name": "Idle"}, {"Name": "ShopRankUpText"}]}}]}]}]})"},
      .Audio = Testing::ModulePart{.Fields = R"(
          "neutralButtonClick": {"asset": "Sounds/button_click_neutral"},
          "positiveButtonClick": {"asset": "Sounds/button_click_positive"},
          "negativeButtonClick": {"asset": "Sounds/button_click_negative"}, "ButtonClickSoundEnabled": true)"},
  });
}

// The refs of the ShopTab point to components within this resource. Ids count for this resource
// alone: the cell template below starts at 1 again.
constexpr const char* TAB_TEMPLATE = R"({"objects": [{"id": 1, "name": "Tab", "components": [
    {"type": "ScreenRect"}, {"id": 2, "type": "Image"}, {"id": 3, "type": "Button"},
    {"type": "ShopTab", "fields": {"m_icon": {"ref": 5}, "m_background": {"ref": 2}, "m_button": {"ref": 3}}}],
  "children": [{"name": "Icon", "components": [{"type": "ScreenRect"}, {"id": 5, "type": "Image"}]}]}]})";

// The child names are part of the tests, which find Icon, Price, Lock and Coin with FindChild on a
// cell's node. Lock and Coin hold no picture here, as the tests look at their active state alone.
constexpr const char* CELL_TEMPLATE = R"({"objects": [{"id": 1, "name": "Cell", "components": [
    {"type": "ScreenRect"}, {"type": "Image"}, {"type": "Button"},
    {"type": "ShopItem", "fields": {"icon": {"ref": 11}, "priceText": {"ref": 21}, "lockIcon": {"ref": 30},
     "coinIcon": {"ref": 40}}}],
  "children": [{"name": "Icon", "components": [{"type": "ScreenRect"}, {"id": 11, "type": "Image"}]},
    {"name": "Price", "components": [{"type": "ScreenRect"}, {"id": 21, "type": "TextLabel"}]},
    {"id": 30, "name": "Lock", "components": [{"type": "ScreenRect"}]},
    {"id": 40, "name": "Coin", "components": [{"type": "ScreenRect"}]}]}]})";

// Writes the resources for a world with a shop screen, and has to run before that world boots. The
// paths Shop Test/Tab and Shop Test/Cell must match the assets named in the template's Shop
// fields.
void WriteScreen(const ContentFixture& content, const TestShop& shop) {
  content.WriteResource("KelTemplate", TemplateWithShopScreen());
  content.Write("scenes/Level_1.json", R"({"objects": []})");  // no level flow: it would silence the clicks
  content.WriteResource("Shop Test/Tab", TAB_TEMPLATE);
  content.WriteResource("Shop Test/Cell", CELL_TEMPLATE);
  WriteShop(content, shop);
}

// A random-unlock tab of `count` locked items in which item `drawn` (from 0) is all but sure to be
// drawn: it costs 1, the others a billion.
TestShop RandomTabShop(int count, int drawn) {
  // The default item takes the first cell in front of the locked ones, so a tab made with a count
  // of 3 shows 4 cells, and gown_0 sits in cell 1.
  TestTab tab{.Category = "Gown", .DefaultId = "gown_none", .RandomUnlockPrice = 1000};
  for (int i = 0; i < count; ++i)
    tab.Items.push_back({"gown_" + std::to_string(i), i == drawn ? 1 : 1'000'000'000});
  return {.Tabs = {tab}};
}

// A part of the shop screen by object name.
template <class T>
T* Part(const std::string& name) {
  // The search goes depth first from the shop's node and keeps the first object of that name, so a
  // name shared by several cells gives whichever comes first. The result is null when the name is
  // not found or the object lacks the component. The shop's own node is not compared, just what
  // lies below it.
  Engine::SceneObject* found = nullptr;
  // The lambda receives itself as its first argument because a lambda has no name to call itself
  // by. Once found is set, the loop condition ends the search at each level of the recursion.
  const auto search = [&](auto&& self, Engine::Node& node) -> void {
    for (int i = 0; i < node.ChildCount() && !found; ++i) {
      Engine::Node& child = node.GetChild(i);
      if (child.GetSceneObject().Name() == name) found = &child.GetSceneObject();
      self(self, child);
    }
  };
  search(search, Shop().GetNode());
  if constexpr (std::is_same_v<T, Engine::SceneObject>) {
    return found;
  } else {
    return found ? found->GetComponent<T>() : nullptr;
  }
}

bool On(const std::string& name) {
  // Reads the object's own switch, not whether its parents are on. An object that does not exist
  // counts as off, so an EXPECT_FALSE with a misspelt name would pass.
  const auto* object = Part<Engine::SceneObject>(name);
  return object && object->ActiveSelf();
}

std::string Text(const std::string& name) {
  return Part<Engine::TextLabel>(name)->Text();
}

ShopItem& Cell(int k) {
  // Index 0 is the cell of the tab's default item. The index runs over the whole pool, including
  // cells switched off for a tab with fewer items, and at() throws past its end.
  return *Shop().ShopItems().at(static_cast<size_t>(k)).Get();
}

std::string ItemOf(const ShopItem* cell) {
  return cell && cell->CustomizationItem() ? cell->CustomizationItem()->ID() : "(none)";
}

// Frames of the haptic trace events of one kind.
std::vector<int64_t> HapticFrames(const TestWorld& w, const std::string& kind) {
  std::vector<int64_t> frames;
  for (const auto& e : w.TraceEvents("haptic"))
    if (e.value("kind", "") == kind) frames.push_back(e.value("frame", int64_t{-1}));
  return frames;
}

// A list of configuration.dat; empty when the file or the list is missing.
Engine::Nrbf::StringList SavedList(const TestWorld& w, const std::string& member) {
  // The pointer from Get leads into record, which ends with this function, so the list is returned
  // as a copy. Two things can be absent and both give an empty list: the pointer itself, and the
  // optional list it points to.
  const auto record = ReadSave(w.DataDirectory());
  const auto* list = record ? record->Get<std::optional<Engine::Nrbf::StringList>>(member) : nullptr;
  return list && *list ? **list : Engine::Nrbf::StringList{};
}

int CountHaptics(const TestWorld& w, const std::string& kind) {
  return static_cast<int>(HapticFrames(w, kind).size());
}

}  // namespace

TEST(ShopScreen, TabButtonsShareTheStripAndOnlyTheSelectedOneSitsInFrontOfThePanel) {
  ContentFixture content;
  TestShop shop = StandardShop();
  shop.Tabs.push_back({.Category = "Skin", .DefaultId = "skin_none", .Items = {{"skin_a", 50}}});
  WriteScreen(content, shop);
  TestWorld w(Booted(content));
  w.Step();
  Shop().OnShopOpening();
  const Engine::Node& strip = Part<Engine::SceneObject>("Tabs")->GetNode();
  ASSERT_EQ(strip.ChildCount(), 4) << w.LogText();
  // A tab's index, read back from its share of the strip.
  const auto indexOf = [](const ShopTab& tab) {
    // The sibling order changes as tabs move before or behind the panel, so it cannot identify a
    // tab. The left anchor can: tab 2 starts at 2/3, and 2/3 * 3 + 0.5 is cut down to 2. The half
    // guards against a product slightly under the whole number.
    const auto* rect = tab.GetComponent<Engine::ScreenRect>();
    EXPECT_FLOAT_EQ(rect->AnchorMax.x - rect->AnchorMin.x, 1.0f / 3) << "equal shares";
    return static_cast<int>(rect->AnchorMin.x * 3 + 0.5f);
  };

  const auto expectOrder = [&](int selected) {
    const int panel = Part<Engine::SceneObject>("Panel")->GetNode().SiblingIndex();
    EXPECT_EQ(panel, 2) << "the other two tabs lie behind the panel";
    std::vector<int> seen;
    for (int i = 0; i < strip.ChildCount(); ++i) {
      const ShopTab* tab = strip.GetChild(i).GetSceneObject().GetComponent<ShopTab>();
      if (!tab) continue;
      const int index = indexOf(*tab);
      seen.push_back(index);
      // The comparison works both ways: the selected tab must come after the panel and the others
      // before it. With tab 1 chosen, tabs 0 and 2 hold places 0 and 1, the panel place 2 and tab
      // 1 place 3.
      EXPECT_EQ(i > panel, index == selected)
          << "tab " << index << " at " << i << ", tab " << selected << " chosen";
      EXPECT_EQ(tab->Background()->Sprite->Name(), index == selected ? "UI/Pill" : "UI/Card");
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  };
  expectOrder(0);  // the first opening, straight from the order of building
  // The sequence jumps over a tab, goes to a neighbour, picks the tab that is already selected and
  // returns to the first. Choosing the same tab again must leave the order as it was.
  for (int selected : {2, 1, 1, 0}) {
    Shop().OnTabClicked(selected);
    expectOrder(selected);
  }

  // The tab's own button selects it.
  for (int i = 0; i < strip.ChildCount(); ++i) {
    const ShopTab* tab = strip.GetChild(i).GetSceneObject().GetComponent<ShopTab>();
    // A click reorders the strip while the loop runs, so the same tab can be met again at the end.
    // A second choice changes nothing, as the repeated 1 above shows.
    if (tab && indexOf(*tab) == 2) tab->Button()->OnClick.Invoke();
  }
  EXPECT_EQ(Shop().GetActiveTab()->Category, "Skin");
  EXPECT_EQ(Shop().ShopItemCount(), 2);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error) + w.CountLogs(Engine::LogKind::Warning), 0) << w.LogText();
}

TEST(ShopScreen, RandomUnlockHopsWholeRoundsPastFifteenThenOnToTheDrawnCell) {
  struct Case {
    int Candidates, Drawn;  // the drawn item's position among the candidates, from 0
    int Hops;
  };
  // The expected number is the smallest multiple of the candidates that reaches 15, plus the drawn
  // position counted from 1. With 3 candidates and position 1 that is 15 + 2 = 17, with 20 and 4
  // it is 20 + 5 = 25, and with 2 and 0 it is 16 + 1 = 17. The pair 16 and 15 lands on the last
  // candidate: 16 + 16 = 32.
  for (const Case c : {Case{3, 1, 17}, Case{20, 4, 25}, Case{2, 0, 17}, Case{16, 15, 32}, Case{5, 4, 20}}) {
    ContentFixture content;
    WriteScreen(content, RandomTabShop(c.Candidates, c.Drawn));
    TestWorld w(Booted(content));
    w.Step();
    ShopModule& shop = Shop();
    shop.IncrementCoins(5000, false);
    shop.OnShopOpening();
    ASSERT_EQ(shop.ShopItemCount(), c.Candidates + 1);
    const std::string drawn = "gown_" + std::to_string(c.Drawn);

    // The draw, the payment and the unlocking are done when BuyItem returns, and the hops just
    // show the result. That is why coins and ownership can be checked before a frame has passed.
    ASSERT_TRUE(shop.BuyItem(false));
    EXPECT_TRUE(shop.IsRandomUnlockRunning());
    EXPECT_EQ(shop.Coins(), 4000);
    EXPECT_TRUE(shop.IsCustomizationUnlocked(drawn)) << "paid and owned before the hops";
    // Three inputs arrive while the hops run: a tab choice, a cell click and another purchase. The
    // coins stay at 4000, so the price of 1000 is taken once.
    shop.OnTabClicked(0);
    shop.OnShopItemClicked(&Cell(0));
    EXPECT_TRUE(shop.BuyItem(false)) << "a click while it runs is taken and does nothing";
    EXPECT_EQ(shop.Coins(), 4000);

    // A hop waits less than 0.5 s, because the wait grows from 0.1 s towards 0.5 s along the
    // curve. Half a second per hop and one second on top is therefore long enough.
    w.StepSeconds(0.5 * c.Hops + 1);
    EXPECT_FALSE(shop.IsRandomUnlockRunning());
    EXPECT_EQ(CountHaptics(w, "Selection"), c.Hops) << c.Candidates << " candidates";
    EXPECT_EQ(ItemOf(shop.SelectedItem()), drawn);
    EXPECT_EQ(shop.GetActiveCustomization("Gown")->ID(), drawn);
    EXPECT_EQ(CountHaptics(w, "Success"), 1);
    ASSERT_TRUE(ReadSave(w.DataDirectory()));
    EXPECT_EQ(*ReadSave(w.DataDirectory())->Get<int64_t>("coins"), 4000);
  }
}

TEST(ShopScreen, RandomUnlockHopsSlowDownAlongTheCurve) {
  ContentFixture content;
  WriteScreen(content, RandomTabShop(3, 1));
  TestWorld w(Booted(content));
  w.Step();
  ShopModule& shop = Shop();
  shop.IncrementCoins(1000, false);
  shop.OnShopOpening();
  ASSERT_TRUE(shop.BuyItem(false));
  // The wait after hop n is 0.1 + 0.4 * (n - 1) / 17 seconds. Over 17 hops this adds up to 1.7 +
  // 3.2 = 4.9 s, so ten seconds are enough.
  w.StepSeconds(10);
  const std::vector<int64_t> hops = HapticFrames(w, "Selection");
  ASSERT_EQ(hops.size(), 17u);
  // A linear curve: 0.1 s after the first hop (6 frames), 0.1 + 0.4 * 15 / 17 s before the last.
  EXPECT_NEAR(hops[1] - hops[0], 6, 1);
  // That is about 27.2 frames, and the wait after the last hop about 28.6. One frame of tolerance
  // is needed because a haptic falls on a whole frame.
  EXPECT_NEAR(hops[16] - hops[15], 60 * (0.1 + 0.4 * 15 / 17.0), 1);
  const std::vector<int64_t> ends = HapticFrames(w, "Success");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_NEAR(ends[0] - hops[16], 60 * (0.1 + 0.4 * 16 / 17.0), 1) << "the last hop waits too";
}

TEST(ShopScreen, RandomUnlockScrollsTheGridToAHighlightOutOfView) {
  ContentFixture content;
  WriteScreen(content, RandomTabShop(16, 15));
  TestWorld w(Booted(content));
  w.Step();
  ShopModule& shop = Shop();
  shop.IncrementCoins(1000, false);
  shop.OnShopOpening();
  auto* scroll = Part<Engine::ScrollView>("Scroll");
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1) << "a tab opens at the top";
  ASSERT_TRUE(shop.BuyItem(false));
  // Sixteen candidates with the last one drawn take 32 hops. At less than 0.5 s each they are over
  // within 16 s, so the position read below is the final one.
  w.StepSeconds(20);
  ASSERT_FALSE(shop.IsRandomUnlockRunning());
  // Cells of 150 px, three to a row of the 540 px grid: the drawn item's cell (the 17th) is in the
  // sixth row, its centre 825 px below the top of the 1000 px grid, out of the 400 px view.
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 825.0 / 1000, 0.01);
}

TEST(ShopScreen, RandomUnlockOfTheOnlyLockedItemEquipsItAtOnce) {
  ContentFixture content;
  WriteScreen(content, RandomTabShop(3, 2));
  const ScratchDirectory scratch("only-locked");
  // With gown_0 and gown_1 owned from the start, gown_2 is the single candidate, so there is
  // nothing to hop between.
  SeedSave(scratch.Path(), {.Coins = 5000, .UnlockedItems = {"gown_0", "gown_1"}});
  TestWorld w(Booted(content, scratch.Path()));
  w.Step();
  ShopModule& shop = Shop();
  shop.OnShopOpening();
  EXPECT_EQ(Text("BuyPrice"), "1000") << "owned items of price 1e9 do not raise a multiplier of 1";
  Part<Engine::Button>("Buy")->OnClick.Invoke();
  EXPECT_FALSE(shop.IsRandomUnlockRunning()) << "no hops: the screen takes clicks again";
  EXPECT_EQ(CountHaptics(w, "Selection"), 0);
  EXPECT_EQ(CountHaptics(w, "Success"), 1);
  EXPECT_EQ(shop.GetActiveCustomization("Gown")->ID(), "gown_2");
  EXPECT_EQ(ItemOf(shop.SelectedItem()), "gown_2");
  EXPECT_TRUE(Cell(3).IsUnlocked());
  EXPECT_FALSE(On("Buy")) << "every item of the tab is owned";
  EXPECT_FALSE(On("Lock"));
}

TEST(ShopScreen, ARandomUnlockTabShowsNoPricesAndSellsAtTheRandomPrice) {
  ContentFixture content;
  WriteScreen(content, StandardShop());
  TestWorld w(Booted(content));
  w.Step();
  ShopModule& shop = Shop();
  shop.IncrementCoins(200, false);
  shop.OnShopOpening();
  EXPECT_EQ(Text("BuyLabel"), "BUY");
  shop.OnTabClicked(1);
  ASSERT_EQ(shop.ShopItemCount(), 3);
  EXPECT_EQ(Text("BuyLabel"), "RANDOM UNLOCK");
  // The loop starts at 1 because cell 0 holds the default item, which is owned and not for sale.
  for (int k = 1; k < 3; ++k) {
    EXPECT_FALSE(Cell(k).IsUnlocked());
    EXPECT_EQ(
        Cell(k).GetNode().FindChild("Price")->GetSceneObject().GetComponent<Engine::TextLabel>()->Text(), "");
    EXPECT_FALSE(Cell(k).GetNode().FindChild("Coin")->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Cell(k).GetNode().FindChild("Lock")->GetSceneObject().ActiveSelf());
  }
  EXPECT_FALSE(Cell(3).GetSceneObject().ActiveSelf()) << "the hat tab's extra cells are switched off";
  EXPECT_TRUE(On("Buy"));
  EXPECT_EQ(Text("BuyPrice"), "1000");
  EXPECT_FALSE(Part<Engine::Button>("Buy")->Interactable) << "200 coins do not pay 1000";

  // Tapping a cell only previews it; the buy button keeps the random unlock.
  shop.OnShopItemClicked(&Cell(2));
  EXPECT_EQ(shop.GetActiveCustomization("Gown")->ID(), "gown_b");
  EXPECT_TRUE(On("Buy"));
  EXPECT_EQ(Text("BuyPrice"), "1000");

  // Owning one priced item raises the price by the multiplier; owning all switches the button off.
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("gown_a"), false);
  shop.RefreshBuyButtons();
  // One owned priced item makes it 1000 * 1.5. The default gown is owned from the start and does
  // not count, or the price would have been 1500 from the beginning.
  EXPECT_EQ(Text("BuyPrice"), "1500");
  shop.UnlockCustomizationItem(shop.GetCustomizationByID("gown_b"), false);
  shop.RefreshBuyButtons();
  EXPECT_FALSE(On("Buy"));
  EXPECT_FALSE(On("Advert"));
  // True means here that the click has been dealt with, not that something was bought: the balance
  // stays at 200.
  EXPECT_TRUE(shop.BuyItem(false)) << "nothing left to draw";
  EXPECT_EQ(shop.Coins(), 200);
}

TEST(ShopScreen, ClosingTakesBackPreviewsOfLockedItemsAndKeepsOwnedOnes) {
  ContentFixture content;
  WriteScreen(content, StandardShop());
  const ScratchDirectory scratch("previews");
  SeedSave(scratch.Path(), {.UnlockedItems = {"hat_b"}, .EquippedItems = {"hat_b"}});
  TestWorld w(Booted(content, scratch.Path()));
  w.Step();
  ShopModule& shop = Shop();
  // The list gets one entry for each announcement, so clearing it before a step and counting
  // afterwards tells how often listeners were called in that step.
  std::vector<std::vector<std::string>> changes;
  shop.OnCustomizationChanged.Add(
      [&](const ShopModule::ItemList& items) { changes.push_back(IdsOf(items)); });

  shop.OnShopOpening();
  EXPECT_EQ(ItemOf(shop.SelectedItem()), "hat_b") << "the screen opens on the worn item";
  shop.OnShopItemClicked(&Cell(3));  // hat_c, locked
  EXPECT_EQ(shop.GetActiveCustomization("Hat")->ID(), "hat_c") << "previewed at once";
  EXPECT_TRUE(On("Buy"));
  EXPECT_EQ(Text("BuyPrice"), "300");
  changes.clear();
  // Closing goes from the locked hat_c back to the owned hat_b, tells the listeners once and
  // writes the record, so the preview does not reach the next run.
  shop.OnShopClosing();
  EXPECT_EQ(IdsOf(shop.GetActiveCustomizations()), (std::vector<std::string>{"gown_none", "hat_b"}));
  EXPECT_EQ(changes.size(), 1u) << "taking back is announced";
  ASSERT_TRUE(ReadSave(w.DataDirectory()));
  EXPECT_EQ(SavedList(w, "equippedItems"), (Engine::Nrbf::StringList{"gown_none", "hat_b"}));

  // An owned item previewed stays worn, and so does the free one.
  shop.OnShopOpening();
  // The default item is owned like a bought one: closing keeps it on, has nothing to announce and
  // leaves hat_none in the file.
  shop.OnShopItemClicked(&Cell(0));  // hat_none, the default
  EXPECT_FALSE(On("Buy")) << "an owned cell has nothing to buy";
  changes.clear();
  shop.OnShopClosing();
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(SavedList(w, "equippedItems"), (Engine::Nrbf::StringList{"gown_none", "hat_none"}));
}

TEST(ShopScreen, BuyingNeedsTheCoinsAndWritesTheRecord) {
  ContentFixture content;
  WriteScreen(content, StandardShop());
  TestWorld w(Booted(content));
  w.Step();
  ShopModule& shop = Shop();
  shop.IncrementCoins(100, false);
  shop.OnShopOpening();
  EXPECT_EQ(Text("Coins"), "100");
  shop.OnShopItemClicked(&Cell(3));  // hat_c, 300
  EXPECT_EQ(Cell(3).GetNode().FindChild("Price")->GetSceneObject().GetComponent<Engine::TextLabel>()->Text(),
            "300");
  EXPECT_EQ(Cell(3)
                .GetComponent<ShopItem>()
                ->GetNode()
                .FindChild("Icon")
                ->GetSceneObject()
                .GetComponent<Engine::Image>()
                ->Color,
            (Engine::Color{0.25f, 0.25f, 0.25f, 1}))
      << "a locked icon takes the locked colour";
  auto* buy = Part<Engine::Button>("Buy");
  auto* buyFade = Part<Engine::FadeGroup>("Buy");
  ASSERT_NE(buyFade, nullptr) << "added to the buy button at creation";
  EXPECT_FALSE(buy->Interactable);
  EXPECT_FLOAT_EQ(buyFade->Alpha, 0.75f);

  // The button's own click: refused with the Warning haptic, nothing changes and nothing is written.
  w.ClearCaptures();
  // Invoking OnClick directly passes by Interactable, which is false at this point, so the click
  // handler has to refuse the purchase itself.
  buy->OnClick.Invoke();
  EXPECT_EQ(CountHaptics(w, "Warning"), 1);
  ASSERT_EQ(w.TraceEvents("sound").size(), 1u);
  EXPECT_EQ(w.TraceEvents("sound")[0].value("clip", ""), "button_click_negative");
  EXPECT_EQ(shop.Coins(), 100);
  EXPECT_FALSE(shop.IsCustomizationUnlocked("hat_c"));
  EXPECT_EQ(ShopSaves(w), 0);
  EXPECT_TRUE(w.TraceEvents("coins").empty());

  shop.IncrementCoins(400, false);
  shop.OnShopItemClicked(&Cell(3));
  EXPECT_TRUE(buy->Interactable);
  EXPECT_FLOAT_EQ(buyFade->Alpha, 1);
  w.ClearCaptures();
  EXPECT_TRUE(shop.BuyItem(false));
  EXPECT_EQ(shop.Coins(), 200);
  EXPECT_EQ(Text("Coins"), "200");
  EXPECT_TRUE(shop.IsCustomizationUnlocked("hat_c"));
  EXPECT_TRUE(Cell(3).IsUnlocked());
  EXPECT_EQ(shop.GetActiveCustomization("Hat")->ID(), "hat_c");
  EXPECT_FALSE(On("Buy")) << "the bought cell has nothing left to buy";
  EXPECT_EQ(CountHaptics(w, "Success"), 1);
  const std::vector<nlohmann::json> balance = w.TraceEvents("coins");
  ASSERT_EQ(balance.size(), 1u);
  EXPECT_EQ(balance[0].value("total", int64_t{-1}), 200);
  const std::vector<nlohmann::json> reports = w.TraceEvents("analytics");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].value("id", ""), "shop:buy_Hat:coin:hat_c") << "the item asset's name";
  EXPECT_EQ(ShopSaves(w), 1);
  ASSERT_TRUE(ReadSave(w.DataDirectory()));
  EXPECT_EQ(*ReadSave(w.DataDirectory())->Get<int64_t>("coins"), 200);
  const Engine::Nrbf::StringList owned = SavedList(w, "unlockedItems");
  EXPECT_NE(std::find(owned.begin(), owned.end(), "hat_c"), owned.end());
  EXPECT_TRUE(shop.BuyItem(false)) << "an owned item is taken as bought";
  EXPECT_EQ(shop.Coins(), 200);
}

TEST(ShopScreen, APurchaseThatCompletesARankFillsTheBarShowsTheCaptionThenTheNewRank) {
  ContentFixture content;
  WriteScreen(content, StandardShop());  // ranks {3, 5}
  const ScratchDirectory scratch("rank");
  // Two of the three items that the first rank needs are owned, so the bar starts at 2/3 and
  // buying hat_c completes the rank.
  SeedSave(scratch.Path(), {.Coins = 1000, .UnlockedItems = {"hat_a", "hat_b"}});
  TestWorld w(Booted(content, scratch.Path()));
  w.Step();
  ShopModule& shop = Shop();
  shop.OnShopOpening();
  auto* bar = Part<Engine::Image>("RankBar");
  EXPECT_TRUE(On("Rank"));
  EXPECT_EQ(Text("RankText"), "Rank 0");
  EXPECT_FLOAT_EQ(bar->FillAmount, 2.0f / 3);

  shop.OnShopItemClicked(&Cell(3));
  ASSERT_TRUE(shop.BuyItem(false));
  auto* screen = Part<Engine::FadeGroup>("ShopMenu");
  EXPECT_FALSE(screen->BlocksInput) << "the screen ignores input during a rank-up";
  EXPECT_FALSE(screen->Interactable);
  // The waits are placed around the changes: at 0.3 s the bar is filling, at 0.7 s it is full and
  // the caption is up, at 1.6 s the caption is still there and at 1.8 s it is gone. With 1 s of
  // caption this fits a fill that ends between 0.6 and 0.7 s, so a change to either time can break
  // these checks.
  w.StepSeconds(0.3);
  EXPECT_GT(bar->FillAmount, 2.0f / 3);
  EXPECT_LT(bar->FillAmount, 1);
  w.StepSeconds(0.4);
  EXPECT_FLOAT_EQ(bar->FillAmount, 1);
  EXPECT_TRUE(On("RankUp"));
  EXPECT_FALSE(On("RankText"));
  EXPECT_TRUE(Part<Engine::StateAnimator>("RankUp")->IsInState("ShopRankUpText"));
  EXPECT_EQ(Text("RankText"), "Rank 1") << "the new rank is set behind the caption";
  w.StepSeconds(0.9);
  EXPECT_TRUE(On("RankUp")) << "the caption stays 1 s";
  w.StepSeconds(0.2);
  EXPECT_FALSE(On("RankUp"));
  EXPECT_TRUE(On("RankText"));
  // The new rank starts without progress, so the bar drops from full to empty once the caption has
  // gone.
  EXPECT_FLOAT_EQ(bar->FillAmount, 0);
  EXPECT_TRUE(screen->BlocksInput);
  EXPECT_TRUE(screen->Interactable);
  int rank = -1, progress = -1;
  shop.GetRankProgress(rank, progress);
  EXPECT_EQ(rank, 1);
  EXPECT_EQ(progress, 0);
}

TEST(ShopScreen, ASecondOpeningKeepsTheGridTheCellSizeAndTheAdvertReward) {
  ContentFixture content;
  TestShop shop = StandardShop();
  shop.ExtraFields = R"("m_shopItemWidth": 120)";
  WriteScreen(content, shop);
  TestWorld w(Booted(content));
  w.Step();
  ShopModule& module = Shop();
  module.OnShopOpening();
  EXPECT_EQ(Text("Reward"), "+500") << "no remote value: the configuration's default";
  auto* grid = Part<Engine::GridLayout>("Grid");
  EXPECT_EQ(grid->CellSize.x, 120);
  EXPECT_EQ(grid->CellSize.y, 120);
  EXPECT_EQ(Part<Engine::ScreenRect>("Highlight")->SizeDelta.x, 120);
  EXPECT_TRUE(On("CoinsAdvert")) << "the first opening keeps the editor's state";
  // The references are copied, so that the pool after the second opening can be compared with this
  // one cell by cell.
  const std::vector<Engine::Ref<ShopItem>> cells = module.ShopItems();
  ASSERT_EQ(cells.size(), 5u);
  module.OnShopClosing();

  // The remote value arrives after the first opening and must not change the label, because the
  // reward was settled at that opening.
  KelTemplate::Analytics()->SetRemoteValue("shop_reward", 900);
  // The second configuration asks for cells 80 wide instead of 120 and has 2 items where the first
  // showed 5. The cell size has to stay as the first opening set it, while the number of shown
  // items follows the new configuration.
  WriteShop(content,
            {.Tabs = {{.Category = "Hat", .DefaultId = "hat_none", .Items = {{"hat_a", 5}}}},
             .ExtraFields = R"("m_shopItemWidth": 80)"},
            "Other Shop");
  module.SetConfiguration(Engine::Resources::Current().Load<ShopConfiguration>("Other Shop"));
  module.OnShopOpening();
  EXPECT_EQ(Text("Reward"), "+500");
  EXPECT_FALSE(On("CoinsAdvert")) << "adverts are off";
  EXPECT_EQ(grid->CellSize.x, 120);
  EXPECT_EQ(module.ShopItemCount(), 2);
  ASSERT_EQ(module.ShopItems().size(), 5u) << "the pool never shrinks";
  for (size_t k = 0; k < cells.size(); ++k)
    EXPECT_EQ(module.ShopItems()[k].Get(), cells[k].Get()) << "the same cells, reused";
  // Two items take cells 0 and 1; the spare cells are switched off, not destroyed.
  EXPECT_FALSE(Cell(2).GetSceneObject().ActiveSelf());
}

TEST(ShopScreen, TheCloseButtonLeavesForTheMainMenuUnlessTheHandlerTakesCareOfIt) {
  ContentFixture content;
  WriteScreen(content, StandardShop());
  TestWorld w(Booted(content));
  w.Step();
  UIModule& ui = *KelTemplate::UI();
  auto* close = Part<Engine::Button>("Close");
  close->OnClick.Invoke();
  EXPECT_TRUE(w.TraceEvents("sound").empty()) << "ignored while the shop is not shown";

  ui.Show(UIElementType::ShopMenu, 0);
  w.Step();
  int asked = 0;
  // The handler's true means that it has dealt with the closing itself, so the module leaves the
  // screen open. The counter shows that it was asked once.
  Shop().CloseShopHandler = [&asked] { return ++asked > 0; };
  close->OnClick.Invoke();
  // One second is longer than the change to the main menu, which is over within 0.35 s further
  // down, so a closing started in spite of the handler would show.
  w.StepSeconds(1);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(ui.IsVisible(UIElementType::ShopMenu)) << "the handler took care of it";

  Shop().CloseShopHandler = nullptr;
  w.ClearCaptures();
  close->OnClick.Invoke();
  EXPECT_EQ(w.TraceEvents("sound").size(), 1u) << "a click sound";
  // The two waits lie on either side of the change: at 0.1 s the shop no longer counts as visible
  // but the main menu is not up yet, and by 0.35 s it is.
  w.StepSeconds(0.1);
  EXPECT_FALSE(ui.IsVisible(UIElementType::ShopMenu));
  EXPECT_FALSE(ui.IsVisible(UIElementType::MainMenu)) << "the main menu follows once the shop has faded";
  w.StepSeconds(0.25);
  EXPECT_TRUE(ui.IsVisible(UIElementType::MainMenu));
  EXPECT_TRUE(w.TraceEvents("scene").empty()) << "a shop over the current scene changes no scene";
}

TEST(ShopScreen, TheCoinsAdvertPaysTheRemoteRewardOrTheConfiguredDefault) {
  struct Case {
    std::optional<int> Remote;
    std::string ExtraFields, Label;
  };
  // The rows cover the plain default, a remote value that overrides it, a default set in the
  // configuration and a remote value under a key that the configuration names.
  const Case cases[] = {{std::nullopt, "", "+500"},
                        {900, "", "+900"},
                        {std::nullopt, R"("m_videoAdForCoinsDefaultAmount": 250)", "+250"},
                        {75, R"("m_videoAdForCoinsAmountRemoteKey": "coins_for_ad")", "+75"}};
  for (const Case& c : cases) {
    ContentFixture content;
    TestShop shop = StandardShop();
    shop.ExtraFields = c.ExtraFields;
    WriteScreen(content, shop);
    TestWorld w(Booted(content));
    w.Step();
    if (c.Remote) {
      // Of the two rows with a remote value, just the last has extra fields, and these rename the
      // key, so testing for empty fields picks the right one.
      const std::string key = c.ExtraFields.empty() ? "shop_reward" : "coins_for_ad";
      // The value has to be set before the first opening, because the label keeps the reward found
      // then.
      KelTemplate::Analytics()->SetRemoteValue(key, *c.Remote);
    }
    Shop().OnShopOpening();
    EXPECT_EQ(Text("Reward"), c.Label);

    // No advert is ever there: the click is refused and pays nothing.
    w.ClearCaptures();
    Part<Engine::Button>("CoinsAdvert")->OnClick.Invoke();
    Part<Engine::Button>("Advert")->OnClick.Invoke();
    w.StepSeconds(1);
    EXPECT_EQ(Shop().Coins(), 0);
    ASSERT_EQ(w.TraceEvents("sound").size(), 2u);
    EXPECT_EQ(w.TraceEvents("sound")[1].value("clip", ""), "button_click_negative");
  }
}

TEST(ShopScreen, APayingAdvertGetsTheSelectedItemOrTheCoinsReward) {
  ContentFixture content;
  WriteScreen(content, StandardShop());
  TestWorld w(Booted(content));
  w.Step();
  ShopModule& shop = Shop();
  AdsModule& ads = *KelTemplate::Ads();
  ads.SetRewardedAdAvailable(true);
  shop.OnShopOpening();
  shop.OnShopItemClicked(&Cell(3));  // hat_c, 300, with no coins at all

  // The item advert: the item is the player's without paying.
  Part<Engine::Button>("Advert")->OnClick.Invoke();
  // The click asks for an advert and gives nothing yet. The pay arrives apart from it, as a
  // pending reward that is taken up during the next step; hence the Step before the checks that
  // follow.
  EXPECT_FALSE(shop.IsCustomizationUnlocked("hat_c")) << "nothing before the advert has paid";
  ads.SetPendingRewardedAdReward({"coin", 1});
  w.Step();
  EXPECT_TRUE(shop.IsCustomizationUnlocked("hat_c"));
  EXPECT_EQ(shop.Coins(), 0);
  EXPECT_EQ(shop.GetActiveCustomization("Hat")->ID(), "hat_c");

  // The coins advert: the screen's own reward, whatever the advert says, and the button goes.
  w.ClearCaptures();
  Part<Engine::Button>("CoinsAdvert")->OnClick.Invoke();
  ads.SetPendingRewardedAdReward({"gems", 7});
  w.Step();
  EXPECT_EQ(shop.Coins(), 500);
  EXPECT_EQ(Text("Coins"), "500");
  EXPECT_FALSE(On("CoinsAdvert"));
  const std::vector<nlohmann::json> reports = w.TraceEvents("analytics");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].value("id", "").find("rewarded_ad_coins"), std::string::npos) << reports[0].dump();
  // No button has been clicked since the last payment, so this reward has no request to belong to
  // and must not pay again.
  ads.SetPendingRewardedAdReward({"coin", 1});
  w.Step();
  EXPECT_EQ(shop.Coins(), 500) << "one advert pays once";
}
