#pragma once
// The shop: coins, owned and worn items, free unlocks, ranks and the shop screen.

#include <cstdint>
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "progression/CustomizationItem.h"
#include "progression/ShopConfiguration.h"

namespace KelTemplateNamespace {

class ShopModule : public Engine::Component {
 public:
  void SetConfiguration(ShopConfiguration* config) { configuration = config; }
  ShopConfiguration* Configuration() const { return configuration.Get(); }
  int64_t Coins() const { return _coins; }
  void IncrementCoins(long amount, bool saveChanges);
  std::string ShopScene() const { return configuration ? configuration->ShopScene : std::string(); }
  bool AutoSaveFreeUnlockProgress() const { return false; }
  CustomizationItem* GetNextFreeCustomizationItem(bool shouldProgress, int& unlockProgressCurrent,
                                                  int& unlockProgressTotal);
  void EquipCustomizationItem(CustomizationItem* item, bool saveChanges);
  void OnShopOpening();
  void OnShopClosing();

  static void RegisterType();

 private:
  Engine::Ref<ShopConfiguration> configuration;
  int64_t _coins = 0;
};

}  // namespace KelTemplateNamespace
