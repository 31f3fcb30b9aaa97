/*
 * Builds a gallery configuration at run time from parallel lists of level ids and icons, and
 * registers the fields that an asset file can fill. Both ways give the same kind of object, with
 * the levels held in play order.
 */
#include "progression/GalleryConfiguration.h"

#include <memory>

#include "platform/scene/Resources.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace KelTemplateNamespace {

GalleryConfiguration* GalleryConfiguration::CreateFrom(const std::vector<std::string>& levelIDs,
                                                       const std::vector<Engine::Sprite*>& levelIcons) {
  if (levelIDs.size() != levelIcons.size()) {
    Engine::Log::Error("GalleryConfiguration.CreateFrom: " + std::to_string(levelIDs.size()) +
                       " level ids but " + std::to_string(levelIcons.size()) + " icons");
    return nullptr;
  }
  // The unique_ptr owns the configuration while it is filled and gives it up to the resources at
  // the end, so the returned pointer is not the caller's to delete.
  auto config = std::make_unique<GalleryConfiguration>();
  config->m_levels.reserve(levelIDs.size());
  for (size_t i = 0; i < levelIDs.size(); ++i) {
    // Ids {"A", "B"} give A index 0 and B index 1, each with the icon at its own position.
    config->m_levels.emplace_back(levelIDs[i], levelIcons[i], static_cast<int>(i));
  }
  return Engine::Resources::Current().Adopt(std::move(config));
}

void GalleryConfiguration::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  // Index is not data: the gallery module numbers the levels when it installs the configuration.
  r.Record<LevelHolder>("GalleryConfiguration.LevelHolder")
      .Field("ID", &LevelHolder::ID)
      .Field("Icon", &LevelHolder::Icon);
  r.Asset<GalleryConfiguration>("GalleryConfiguration")
      .Field("m_levels", &GalleryConfiguration::m_levels)
      .Field("CheckpointsPerLevel", &GalleryConfiguration::CheckpointsPerLevel)
      .Field("HasBonusLevels", &GalleryConfiguration::HasBonusLevels);
}

}  // namespace KelTemplateNamespace
