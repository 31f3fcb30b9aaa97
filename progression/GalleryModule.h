#pragma once
// Level progress: the active level, stages and checkpoints, completed levels with their best
// scores, and the level list screen.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "progression/GalleryConfiguration.h"

namespace KelTemplateNamespace {

class GalleryModule : public Engine::Component {
 public:
  void SetConfiguration(GalleryConfiguration* config);
  GalleryConfiguration* Configuration() const { return configuration.Get(); }
  int TotalPlayedLevelCount() const { return _totalPlayedLevelCount; }
  int ActiveLevelIndex() const { return _activeLevelIndex; }
  GalleryConfiguration::LevelHolder ActiveLevel() const;
  void IncrementActiveLevel();
  void OnGalleryOpening();

  static void RegisterType();

 private:
  Engine::Ref<GalleryConfiguration> configuration;
  int _activeLevelIndex = 0;
  int _totalPlayedLevelCount = 0;
};

}  // namespace KelTemplateNamespace
