// How level progress and the shop plug into the template root: the root's accessors for them, defined
// here where their types are complete, and the steps the root calls on them.

#include "core/KelTemplate.h"
#include "platform/scene/Resources.h"
#include "progression/GalleryModule.h"
#include "progression/ShopModule.h"

namespace KelTemplateNamespace {

GalleryModule* KelTemplate::Gallery() {
  return static_cast<GalleryModule*>(_gallery.Get());
}
ShopModule* KelTemplate::Shop() {
  return static_cast<ShopModule*>(_shop.Get());
}

void GalleryModule::LoadConfiguration(const std::string& resourceName) {
  if (auto* config = Engine::Resources::Current().Load<GalleryConfiguration>(resourceName))
    SetConfiguration(config);
}

void ShopModule::LoadConfiguration(const std::string& resourceName) {
  if (auto* config = Engine::Resources::Current().Load<ShopConfiguration>(resourceName))
    SetConfiguration(config);
}

Engine::Sprite* ShopModule::ItemIcon(const Engine::Asset& item) const {
  const auto* customization = dynamic_cast<const CustomizationItem*>(&item);
  return customization ? customization->Icon() : nullptr;
}

void ShopModule::EquipItem(Engine::Asset& item, bool saveChanges) {
  if (auto* customization = dynamic_cast<CustomizationItem*>(&item))
    EquipCustomizationItem(customization, saveChanges);
}

}  // namespace KelTemplateNamespace
