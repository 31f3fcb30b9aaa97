#include "progression/GalleryScreen.h"

#include "platform/object/SceneObject.h"
#include "platform/render/Sprite.h"

namespace KelTemplateNamespace {

void GalleryScreen::Configure(const std::vector<GalleryConfiguration::LevelHolder>& levels) {
  DestroyItems();
  if (!levels.empty()) {
    // An empty rectangle stands for the whole image, whose size is not known here: keep the ratio.
    if (const Engine::Sprite* icon = levels.front().Icon.Get();
        icon && icon->Rect.width > 0 && icon->Rect.height > 0) {
      itemAspectRatio = icon->Rect.height / icon->Rect.width;
    }
  }
  galleryItems.assign(levels.size(), {});
}

void GalleryScreen::DestroyItems() {
  for (const Engine::Ref<Engine::Component>& item : galleryItems) {
    if (Engine::Component* cell = item.Get()) Engine::Object::Destroy(&cell->GetSceneObject());
  }
  galleryItems.assign(galleryItems.size(), {});
  initialized = false;
}

void GalleryScreen::Refresh() {}

void GalleryScreen::RefreshAfterScore(int, int) {}

}  // namespace KelTemplateNamespace
