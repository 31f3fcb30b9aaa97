/*
 * Fills one shop cell from an item and its lock state, tolerating an unset icon, label, lock or
 * coin reference so that a cell template may leave parts out.
 */
#include "progression/ShopItem.h"

#include <string>

#include "core/KelTemplate.h"
#include "platform/scene/TypeRegistry.h"
#include "progression/ShopModule.h"

namespace KelTemplateNamespace {

namespace {

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
  if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void ShopItem::Initialize(KelTemplateNamespace::CustomizationItem* item, bool isUnlocked, bool showPrice) {
  _item = item;
  _isUnlocked = isUnlocked;
  if (Engine::Image* image = icon.Get()) {
    image->Sprite = item ? item->Icon() : nullptr;
    // Without a shop module there is no locked colour to ask for, so the icon stays white even
    // when locked.
    const ShopModule* shop = KelTemplate::Shop();
    image->Color = isUnlocked || !shop ? Engine::Color::White() : shop->LockedItemColor();
  }
  // Includes the item test because the label below reads the item's price only when this is true;
  // otherwise the label is cleared, which matters when a cell is reused.
  const bool priced = !isUnlocked && showPrice && item;
  SetActive(lockIcon, !isUnlocked);
  SetActive(coinIcon, priced);
  if (Engine::TextLabel* label = priceText.Get()) label->SetText(priced ? std::to_string(item->Price()) : "");
}

void ShopItem::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<ShopItem>("ShopItem")
      .Field("icon", &ShopItem::icon)
      .Field("priceText", &ShopItem::priceText)
      .Field("lockIcon", &ShopItem::lockIcon)
      .Field("coinIcon", &ShopItem::coinIcon);
}

}  // namespace KelTemplateNamespace
