#pragma once
// One cell of the level list: the level's icon, its best score or a lock. The gallery module copies
// the cell template once per level and fills each copy; the cell's object also carries the button
// that selects it.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "progression/GalleryConfiguration.h"

namespace KelTemplateNamespace {

class GalleryItem : public Engine::Component {
 public:
  using LevelHolder = GalleryConfiguration::LevelHolder;

  // Shows `level` with its best score; a negative score means locked: the icon tinted with the
  // gallery's locked colour, "Score: -" and the lock icon.
  void Initialize(const LevelHolder& level, int highscore);

  Engine::Image* Background() const { return m_background.Get(); }  // tinted for the active level
  const LevelHolder& Level() const { return _level; }
  void SetLevel(const LevelHolder& level) { _level = level; }
  bool IsUnlocked() const { return _isUnlocked; }
  void SetIsUnlocked(bool unlocked) { _isUnlocked = unlocked; }

  static void RegisterType();

 private:
  // editor-set; each may be left empty
  Engine::Ref<Engine::Image> m_background;
  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::TextLabel> highscoreText;
  Engine::Ref<Engine::SceneObject> lockIcon;

  LevelHolder _level;
  bool _isUnlocked = false;
};

}  // namespace KelTemplateNamespace
