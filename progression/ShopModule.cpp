#include "progression/ShopModule.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace KelTemplateNamespace {

// The shop's rules and its save file arrive with the save-file work; until then coins are kept
// in memory only and there are no items to hand out.
void ShopModule::IncrementCoins(long amount, bool) {
  _coins += amount;
  if (_coins < 0) _coins = 0;
}

CustomizationItem* ShopModule::GetNextFreeCustomizationItem(bool, int& unlockProgressCurrent,
                                                            int& unlockProgressTotal) {
  unlockProgressCurrent = 0;
  unlockProgressTotal = 0;
  return nullptr;
}

void ShopModule::EquipCustomizationItem(CustomizationItem*, bool) {}

void ShopModule::OnShopOpening() {
  if (!configuration) Engine::Log::Error("Call SetConfiguration before displaying the Shop!");
}

void ShopModule::OnShopClosing() {}

void ShopModule::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  r.Component<ShopModule>("ShopModule");
  r.Asset<ShopConfiguration>("ShopConfiguration").Field("ShopScene", &ShopConfiguration::ShopScene);
  r.Asset<CustomizationItem>("CustomizationItem")
      .Field("m_ID", &CustomizationItem::m_ID)
      .Field("m_Price", &CustomizationItem::m_Price);
}

}  // namespace KelTemplateNamespace
