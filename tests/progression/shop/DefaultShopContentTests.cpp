// The game's own shop content: "Default Shop Config" and every item asset it names.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/KelTemplate.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Resources.h"
#include "progression/CustomizationMaterial.h"
#include "progression/CustomizationSceneObject.h"
#include "progression/CustomizationTexture.h"
#include "progression/ShopModule.h"
#include "tests/progression/shop/ShopTestSupport.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;
using Testing::ContentFixture;
using Testing::TestWorld;

// Boots the game on its own shop content instead of a shop written by the test, then puts every
// item through the code that applies it to a character. Each tab's items are sorted by runtime
// type into scene objects, materials and textures, and each kind is tried on a throwaway object
// made for it. The loop fills the ID, category and kind tallies that prove uniqueness and
// coverage. The log checks come last so that they also catch errors raised while items were
// resolved and applied.
TEST(DefaultShopContent, LoadsWithoutErrorAndEveryItemResolvesItsObjects) {
  ContentFixture content;
  TestWorld w(ShopTesting::Booted(content));
  w.Step(2);
  ShopModule& shop = ShopTesting::Shop();
  ShopConfiguration* config = shop.Configuration();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->Name(), "Default Shop Config");
  EXPECT_EQ(shop.ShopScene(), "");
  ASSERT_GE(config->Tabs().size(), 2u);
  ASSERT_LE(config->Tabs().size(), 3u);
  ASSERT_GE(config->Ranks().size(), 2u);
  int randomTabs = 0;
  std::set<std::string> ids, categories;
  int kinds[3] = {};

  Engine::SceneObject* patient = Engine::SceneObject::Create("Patient");
  // Makes a new material on each call, so the two slots of a test body do not share one.
  const auto plainMaterial = [] {
    return Engine::Resources::Current().Adopt(std::make_unique<Engine::Material>());
  };
  for (const ShopConfiguration::TabHolder& tab : config->Tabs()) {
    // The comparison adds 0 or 1, so this counts the tabs that sell by random unlock; exactly one
    // is expected.
    randomTabs += tab.RandomUnlockPrice > 0;
    EXPECT_TRUE(categories.insert(tab.Category).second) << tab.Category;
    EXPECT_TRUE(tab.Icon) << tab.Category;
    ASSERT_TRUE(tab.DefaultItem) << tab.Category;
    EXPECT_LE(tab.DefaultItem->Price(), 0) << tab.Category;
    EXPECT_GE(tab.Items.size(), 3u) << tab.Category;
    // The default item joins the list so that it passes the same ID, category and icon checks as
    // the items for sale.
    std::vector<CustomizationItem*> items{tab.DefaultItem.Get()};
    for (const auto& ref : tab.Items) {
      ASSERT_TRUE(ref) << tab.Category;
      EXPECT_GT(ref->Price(), 0) << ref->ID();
      items.push_back(ref.Get());
    }
    for (CustomizationItem* item : items) {
      // The set spans all tabs, so an ID reused in another tab fails as well.
      EXPECT_TRUE(ids.insert(item->ID()).second) << "duplicate ID " << item->ID();
      EXPECT_EQ(item->Category(), tab.Category);
      EXPECT_NE(item->Icon(), nullptr) << item->ID();
      // Every object an item names exists and applies.
      if (auto* hat = dynamic_cast<CustomizationSceneObject*>(item)) {
        ++kinds[0];
        // The default is exempt because it may stand for wearing nothing and name no template.
        if (item != tab.DefaultItem.Get()) {
          EXPECT_NE(hat->Template(), nullptr) << item->ID();
          EXPECT_NE(hat->Instantiate(&patient->GetNode()), nullptr) << item->ID();
        }
      } else if (auto* gown = dynamic_cast<CustomizationMaterial*>(item)) {
        ++kinds[1];
        for (const auto& entry : gown->Materials()) {
          EXPECT_NE(entry.Material.GetObject<Engine::Material>(), nullptr) << item->ID();
        }
        auto* renderer = Engine::SceneObject::Create("Gown")->AddComponent<Engine::SkinnedMeshRenderer>();
        renderer->SetSharedMaterials({nullptr, nullptr});
        EXPECT_TRUE(gown->ApplyTo(renderer)) << item->ID();
      } else if (auto* skin = dynamic_cast<CustomizationTexture*>(item)) {
        ++kinds[2];
        ASSERT_FALSE(skin->Textures().empty()) << item->ID();
        for (const auto& entry : skin->Textures()) {
          EXPECT_NE(entry.Texture.GetObject<Engine::Texture>(), nullptr) << item->ID();
        }
        auto* renderer = Engine::SceneObject::Create("Body")->AddComponent<Engine::SkinnedMeshRenderer>();
        // Here the slots hold real materials for the textures to go on, where the gown's slots
        // start out null.
        renderer->SetSharedMaterials({plainMaterial(), plainMaterial()});
        EXPECT_TRUE(skin->ApplyTo(renderer)) << item->ID();
      } else {
        // Records the failure but goes on, so one unknown item does not hide problems in the rest.
        ADD_FAILURE() << item->ID() << " is of no known kind";
      }
    }
  }
  EXPECT_EQ(randomTabs, 1);
  EXPECT_GT(kinds[0], 0);
  EXPECT_GT(kinds[1], 0);
  EXPECT_GT(kinds[2], 0);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Exception), 0) << w.LogText();
  EXPECT_EQ(ShopTesting::ShopSaves(w), 0);
}
