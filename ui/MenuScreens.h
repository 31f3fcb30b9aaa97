#pragma once
// What the interface needs of the shop and the level list. Those modules sit above the interface, so
// they implement these small interfaces and the interface reaches them through the root's untyped
// module references (UIModule::ShopScreen, UIModule::GalleryScreen); without such a module the calls
// are skipped.

#include <cstdint>
#include <string>

namespace Engine {
class Asset;
class Sprite;
}  // namespace Engine

namespace KelTemplateNamespace {

class IShopMenu {
 public:
  virtual void OnShopOpening() = 0;
  virtual void OnShopClosing() = 0;
  virtual std::string ShopScene() const = 0;  // "" when the shop is a menu over the current scene
  virtual int64_t Coins() const = 0;
  virtual void IncrementCoins(int64_t amount, bool saveChanges) = 0;
  // Free items as the next-unlock panel sees them: the item to come (advancing the progress when asked,
  // the numbers are those before the step), its icon, and equipping it.
  virtual Engine::Asset* NextFreeItem(bool shouldProgress, int& unlockProgressCurrent,
                                      int& unlockProgressTotal) = 0;
  virtual Engine::Sprite* ItemIcon(const Engine::Asset& item) const = 0;
  virtual void EquipItem(Engine::Asset& item, bool saveChanges) = 0;
  virtual bool AutoSaveFreeUnlockProgress() const = 0;

 protected:
  ~IShopMenu() = default;
};

class IGalleryMenu {
 public:
  virtual void OnGalleryOpening() = 0;
  virtual int ActiveLevelIndex() const = 0;

 protected:
  ~IGalleryMenu() = default;
};

}  // namespace KelTemplateNamespace
