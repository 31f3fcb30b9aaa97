#include "progression/ShopScreen.h"

#include "platform/object/SceneObject.h"

namespace KelTemplateNamespace {

void ShopScreen::Configure(std::size_t tabCount) {
  DestroyTabButtons();
  if (shopTabs.size() != tabCount) shopTabs.assign(tabCount, {});
}

void ShopScreen::AddTab(int, const ShopConfiguration::TabHolder& tab) {
  // A sprite without a rectangle (the whole image) says nothing about the aspect.
  if (!tab.Items.empty() && tab.Items.front()) {
    if (const Engine::Sprite* icon = tab.Items.front()->Icon(); icon && icon->Rect.width > 0) {
      itemAspectRatio = icon->Rect.height / icon->Rect.width;
    }
  }
}

void ShopScreen::DestroyTabButtons() {
  for (const Engine::Ref<ShopTab>& tab : shopTabs) {
    if (ShopTab* button = tab.Get()) Engine::Object::Destroy(&button->GetSceneObject());
  }
  shopTabs.assign(shopTabs.size(), {});
}

}  // namespace KelTemplateNamespace
