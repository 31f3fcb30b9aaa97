/*
 * Fills one cell of the level list from a level and its best score. The sign of the score decides
 * everything the cell shows, and each part is skipped when its reference is empty.
 */
#include "progression/GalleryItem.h"

#include "core/KelTemplate.h"
#include "platform/scene/TypeRegistry.h"
#include "progression/GalleryModule.h"

namespace KelTemplateNamespace {

void GalleryItem::Initialize(const LevelHolder& level, int highscore) {
  _level = level;
  // A score of 0 is unlocked; GetHighscore's -1 for a level never passed is locked.
  _isUnlocked = highscore >= 0;
  if (icon) {
    icon->Sprite = level.Icon;
    const GalleryModule* gallery = KelTemplate::Gallery();
    // Without a gallery there is no locked colour to ask for, so the icon stays white.
    icon->Color = _isUnlocked || !gallery ? Engine::Color::White() : gallery->LockedItemColor();
  }
  if (highscoreText) {
    if (_isUnlocked) {
      highscoreText->SetInteger("Score: ", highscore, "%");
    } else {
      highscoreText->SetText("Score: -");
    }
  }
  // Set both ways, so filling a cell again also clears an old lock.
  if (lockIcon) lockIcon->SetActive(!_isUnlocked);
}

void GalleryItem::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<GalleryItem>("GalleryItem")
      .Field("m_background", &GalleryItem::m_background)
      .Field("icon", &GalleryItem::icon)
      .Field("highscoreText", &GalleryItem::highscoreText)
      .Field("lockIcon", &GalleryItem::lockIcon);
}

}  // namespace KelTemplateNamespace
