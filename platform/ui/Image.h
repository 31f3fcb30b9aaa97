#pragma once
// Interface graphics. A graphic has a colour (multiplied into what it draws); an image draws a
// sprite, or a plain rectangle of its colour without one, optionally filled only in part.

#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Sprite.h"

namespace Engine {

class Graphic : public Component {
 public:
  Color color = Color::White();
};

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 2 };

  Ref<Sprite> sprite;
  Type type = Type::Simple;
  float fillAmount = 1;  // 0..1, for filled images

  static void RegisterType();
};

}  // namespace Engine
