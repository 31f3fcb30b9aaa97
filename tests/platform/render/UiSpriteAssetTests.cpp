// The interface's sprite assets in the project's content: each loads, its picture is there, and its
// 9-slice borders leave a middle to stretch; the pieces the menus name exist, and a button's held-down
// look can stand in for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/Resources.h"
#include "tests/support/TestWorld.h"

namespace {

// Resource names of every asset file under resources/UI, e.g. "UI/Icons/Gear".
std::set<std::string> UiAssetNames(const std::filesystem::path& resources) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(resources / "UI")) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.insert(std::filesystem::relative(entry.path(), resources).replace_extension().generic_string());
  }
  return names;
}

class UiSpriteAssets : public testing::Test {
 protected:
  UiSpriteAssets() { Engine::RegisterEngineTypes(); }
  Engine::Sprite* Load(const std::string& name) {
    return world.World().GetResources().Load<Engine::Sprite>(name);
  }
  Testing::TestWorld world;
};

TEST_F(UiSpriteAssets, EachLoadsWithItsPictureAndBordersThatLeaveAMiddle) {
  const std::set<std::string> names = UiAssetNames(world.World().GetResources().Directory());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Engine::Sprite* sprite = Load(name);
    if (!sprite) {
      ADD_FAILURE() << "no sprite";
      continue;
    }
    const auto file = world.World().GetResources().ContentFile(sprite->Texture);
    if (!file || !std::filesystem::is_regular_file(*file)) {
      ADD_FAILURE() << "no picture " << sprite->Texture;
      continue;
    }
    const Engine::Vector2 size = sprite->Size();
    EXPECT_GT(size.x, 1);  // 1 x 1 is what an unreadable picture reads as
    EXPECT_GT(size.y, 1);
    const auto [left, bottom, right, top] = sprite->Border;
    EXPECT_LT(left + right, size.x);
    EXPECT_LT(bottom + top, size.y);
  }
  EXPECT_EQ(world.CountLogs(Engine::LogKind::Error), 0) << world.LogText();
}

TEST_F(UiSpriteAssets, ThePiecesTheMenusNameExistAndPressedButtonsMatchTheirButtons) {
  const std::set<std::string> names = UiAssetNames(world.World().GetResources().Directory());
  for (const char* name : {"UI/Panel",
                           "UI/Card",
                           "UI/Pill",
                           "UI/Circle",
                           "UI/Toggle On",
                           "UI/Toggle Off",
                           "UI/Bar Track",
                           "UI/Bar Fill",
                           "UI/Ring",
                           "UI/Star Full",
                           "UI/Star Empty",
                           "UI/Coin",
                           "UI/Confetti Strip",
                           "UI/Confetti Star",
                           "UI/Icons/Coin",
                           "UI/Icons/Lock",
                           "UI/Icons/Gear",
                           "UI/Icons/Speaker",
                           "UI/Icons/Speaker Off",
                           "UI/Icons/Vibration",
                           "UI/Icons/Restart",
                           "UI/Icons/Skip",
                           "UI/Icons/Shop",
                           "UI/Icons/Levels",
                           "UI/Icons/Star",
                           "UI/Icons/Check",
                           "UI/Icons/Play",
                           "UI/Icons/Close",
                           "UI/Icons/Back"})
    EXPECT_TRUE(names.count(name)) << name;

  // A button swaps to its pressed sprite in place, so the two must agree in size and borders.
  for (const char* shape : {"UI/Button ", "UI/Round Button "}) {
    for (const char* colour : {"Coral", "Sky", "Sun", "Green", "Grey"}) {
      const std::string up = std::string(shape) + colour;
      SCOPED_TRACE(up);
      const Engine::Sprite* normal = Load(up);
      const Engine::Sprite* pressed = Load(up + " Pressed");
      ASSERT_TRUE(normal && pressed);
      EXPECT_EQ(normal->Size(), pressed->Size());
      EXPECT_EQ(normal->Border, pressed->Border);
    }
  }
}

}  // namespace
