#pragma once
// One item cell of the shop screen: the item's icon, tinted while it is locked, with a lock and,
// where the tab sells by price, the price beside a coin. The cell's object also carries the button
// that selects it; the shop screen wires it.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "progression/CustomizationItem.h"

namespace KelTemplateNamespace {

class ShopItem : public Engine::Component {
 public:
  // Shows the item: in white when unlocked, else in the shop's locked colour with the lock, and
  // with showPrice also the coin and the price.
  void Initialize(KelTemplateNamespace::CustomizationItem* item, bool isUnlocked, bool showPrice);

  KelTemplateNamespace::CustomizationItem* CustomizationItem() const { return _item.Get(); }
  void SetCustomizationItem(KelTemplateNamespace::CustomizationItem* item) { _item = item; }
  bool IsUnlocked() const { return _isUnlocked; }
  void SetIsUnlocked(bool isUnlocked) { _isUnlocked = isUnlocked; }

  static void RegisterType();

 private:
  // editor-set
  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::TextLabel> priceText;
  Engine::Ref<Engine::SceneObject> lockIcon;
  Engine::Ref<Engine::SceneObject> coinIcon;

  Engine::Ref<KelTemplateNamespace::CustomizationItem> _item;  // the item shown
  bool _isUnlocked = false;
};

}  // namespace KelTemplateNamespace
