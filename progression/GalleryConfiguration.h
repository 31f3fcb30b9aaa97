#pragma once
// The levels in play order and how they form stages; a configuration asset.

#include <string>
#include <vector>

#include "platform/object/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"

namespace KelTemplateNamespace {

class GalleryModule;

class GalleryConfiguration : public Engine::Asset {
 public:
  struct LevelHolder {
    std::string ID;                    // the level's scene name; its key in the save file
    Engine::Ref<Engine::Sprite> Icon;  // the level's picture in the gallery
    int Index = 0;                     // position in the level list; not stored, set by the gallery module

    LevelHolder() = default;
    LevelHolder(std::string id, Engine::Sprite* icon, int index)
        : ID(std::move(id)), Icon(icon), Index(index) {}
  };

  // A new configuration with one level per id, the icon of the same position and Index equal to the
  // position; CheckpointsPerLevel and HasBonusLevels keep their defaults. It lives for the rest of the
  // run. Both lists must have the same length: a mismatch is logged and gives null.
  static GalleryConfiguration* CreateFrom(const std::vector<std::string>& levelIDs,
                                          const std::vector<Engine::Sprite*>& levelIcons);

  const std::vector<LevelHolder>& Levels() const { return m_levels; }

  int CheckpointsPerLevel = 0;  // consecutive levels forming one stage; each level of a stage is a checkpoint
  bool HasBonusLevels =
      false;  // the last level of every stage (checkpoint CheckpointsPerLevel - 1) is a bonus

  static void RegisterType();

 private:
  friend class GalleryModule;  // numbers the levels when the configuration is installed

  std::vector<LevelHolder> m_levels;  // play order
};

}  // namespace KelTemplateNamespace
