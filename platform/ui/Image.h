#pragma once
// Interface graphics. A graphic has a colour (multiplied into what it draws); an image draws a
// sprite, or a plain rectangle of its colour without one, optionally filled only in part.

#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"

namespace Engine {

// What a graphic inherits from the objects above it when it is drawn.
struct GraphicDrawContext {
  float Alpha = 1;  // product of the fade groups above
  Rect Clip;        // screen pixels, from masks above; zero size means no clipping
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // pointer hit tests see this graphic

  // A run-time tint (a button's pressed, highlighted or disabled colour), not saved. Drawing
  // multiplies it into `color`, so code that sets `color` and a button's states never fight.
  Color Tint() const { return _tint; }
  void SetTint(Color tint) { _tint = tint; }
  // The colour to draw with: colour times tint, its alpha times the fade groups above.
  Color DrawColor(const GraphicDrawContext& context) const {
    const Color c = color * _tint;
    return c.WithAlpha(c.a * context.Alpha);
  }

  // Adds this graphic's triangles, in screen pixels, to the frame's draw list. The renderer calls it for
  // every graphic on an active object, in drawing order.
  virtual void PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const {
    (void)list;
    (void)context;
  }

 private:
  Color _tint = Color::White();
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
