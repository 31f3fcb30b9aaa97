// The level's shop view: its virtual camera is live exactly while the shop screen is open.

#include <gtest/gtest.h>

#include "CharacterTestSupport.h"
#include "core/KelTemplate.h"
#include "platform/rig/VirtualCamera.h"
#include "ui/UIElementType.h"
#include "ui/UIModule.h"

namespace CharacterTests {
namespace {

using ShopView = CharacterWorld;

// Opens and closes the shop screen through the UI module and checks, one frame after each change,
// that the ShopCamera component has switched the virtual camera beside it on or off to match.
TEST_F(ShopView, TheShopsCameraIsLiveWhileTheShopIsOpen) {
  Load(R"({"name": "Shop Camera", "components": [
            {"id": 2, "type": "VirtualCamera", "enabled": false, "fields": {"Priority": 20}},
            {"type": "ShopCamera", "fields": {"VirtualCamera": {"ref": 2}}}]})");
  auto& camera = Get<Engine::VirtualCamera>("Shop Camera");
  KelTemplateNamespace::UIModule& ui = *KelTemplateNamespace::KelTemplate::UI();
  w.Step();
  // The camera is disabled in the scene data, and the component's start must leave it so while the
  // shop is closed.
  EXPECT_FALSE(camera.Enabled());
  ui.Show(UIElementType::ShopMenu, 0);
  w.Step();
  EXPECT_TRUE(camera.Enabled()) << "the patient shows above the shop's panel";
  ui.Hide(UIElementType::ShopMenu, 0);
  w.Step();
  EXPECT_FALSE(camera.Enabled()) << "the level's camera again";
}

}  // namespace
}  // namespace CharacterTests
