/*
 * Loads the gallery's active level unless that scene is already the active one, which spares
 * loading it twice; without a gallery the booted scene stays.
 */
#include "app/ResumeSavedLevel.h"

#include "core/KelTemplate.h"
#include "progression/GalleryModule.h"

namespace App {

void ResumeSavedLevel(Engine::World& world) {
  const KelTemplateNamespace::GalleryModule* gallery = KelTemplateNamespace::KelTemplate::Gallery();
  if (!gallery) return;
  const std::string level = gallery->ActiveLevel().ID;  // empty while no level is configured
  Engine::SceneManager& scenes = world.Scenes();
  if (!level.empty() && level != scenes.ActiveScene().Name()) scenes.LoadScene(level);
}

}  // namespace App
