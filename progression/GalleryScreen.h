#pragma once
// The level list screen's part of GalleryModule: one cell per configured level, built on the first
// opening after a configuration is installed.
// PENDING(interface): the cells arrive with the interface toolkit; until then none is ever built and the
// refreshes have nothing to do.

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "progression/GalleryConfiguration.h"

namespace KelTemplateNamespace {

class GalleryScreen {
 public:
  // A new configuration: the old cells go, one empty slot per level, and the cells' height over width
  // taken from the first level's icon when it has a rectangle.
  void Configure(const std::vector<GalleryConfiguration::LevelHolder>& levels);
  bool IsBuilt() const { return initialized; }
  void DestroyItems();  // destroys every built cell; the next opening builds them again
  void Refresh();       // builds the cells when needed, marks and selects the active level
  // The level at `position` reached `score`: refresh its cell, and unlock the next cell when it was locked.
  void RefreshAfterScore(int position, int score);

 private:
  bool initialized = false;   // the cells are built for the configuration in force
  float itemAspectRatio = 1;  // cell height over width, from the first level's icon
  std::vector<Engine::Ref<Engine::Component>> galleryItems;  // one cell per level, empty until built
};

}  // namespace KelTemplateNamespace
