#pragma once
// The levels in play order and how they form stages; a configuration asset.

#include <string>
#include <vector>

#include "platform/object/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"

namespace KelTemplateNamespace {

class GalleryConfiguration : public Engine::Asset {
 public:
  struct LevelHolder {
    std::string ID;                    // the level's scene name; its key in the save file
    Engine::Ref<Engine::Sprite> Icon;  // the level's picture in the gallery
    int Index = 0;                     // position in the level list, assigned by the gallery module

    LevelHolder() = default;
    LevelHolder(std::string id, Engine::Sprite* icon, int index) : ID(std::move(id)), Icon(icon), Index(index) {}
  };

  // A new configuration with one level per id and the icon of the same position. Both lists
  // must have the same length; a mismatch is logged and gives null.
  static GalleryConfiguration* CreateFrom(const std::vector<std::string>& levelIDs,
                                          const std::vector<Engine::Sprite*>& levelIcons);

  const std::vector<LevelHolder>& Levels() const { return m_levels; }
  std::vector<LevelHolder>& MutableLevels() { return m_levels; }

  int CheckpointsPerLevel = 0;  // consecutive levels forming one stage
  bool HasBonusLevels = false;  // the last level of every stage is a bonus level

  static void RegisterType();

 private:
  std::vector<LevelHolder> m_levels;
};

}  // namespace KelTemplateNamespace
