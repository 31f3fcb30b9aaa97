#pragma once
// Interface graphics. A graphic has a colour (multiplied into what it draws); an image draws a
// sprite, or a plain rectangle of its colour without one:
//   Simple  the sprite stretched over the rectangle (or fitted inside it with preserveAspect)
//   Sliced  9-slice: the sprite's borders keep their pixel size, edges and centre stretch
//   Filled  only a part, fillAmount of it, cut horizontally, vertically or as a pie (radial 360)

#include "platform/draw/DrawList.h"
#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Sprite.h"

namespace Engine {

// What a graphic inherits from the objects above it when it is drawn.
struct GraphicDrawContext {
  float Alpha = 1;    // product of the fade groups above
  Engine::Rect Clip;  // screen pixels, from masks above; zero size means no clipping
};

class Graphic : public Component {
 public:
  Engine::Color Color = Engine::Color::White();
  bool RaycastTarget = true;  // pointer hit tests see this graphic

  // A run-time tint (a button's pressed, highlighted or disabled colour), not saved. Drawing
  // multiplies it into `color`, so code that sets `color` and a button's states never fight.
  Engine::Color Tint() const { return _tint; }
  void SetTint(Engine::Color tint) { _tint = tint; }
  // The colour to draw with: colour times tint, its alpha times the fade groups above.
  Engine::Color DrawColor(const GraphicDrawContext& context) const {
    const Engine::Color c = Color * _tint;
    return c.WithAlpha(c.a * context.Alpha);
  }

  // Adds this graphic's triangles, in screen pixels, to the frame's draw list. The renderer calls it for
  // every graphic on an active object, in drawing order.
  virtual void PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const {
    (void)list;
    (void)context;
  }

 private:
  Engine::Color _tint = Engine::Color::White();
};

class Image : public Graphic {
 public:
  enum class Kind { Simple = 0, Sliced = 1, Filled = 2 };           // in data: "Image.Type"
  enum class Fill { Horizontal = 0, Vertical = 1, Radial360 = 2 };  // in data: "Image.FillMethod"
  // fillOrigin, read by the fill method:
  //   Horizontal  0 left, 1 right
  //   Vertical    0 bottom, 1 top
  //   Radial360   0 bottom, 1 right, 2 top, 3 left (the middle of that edge)
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  Ref<Engine::Sprite> Sprite;
  Image::Kind Type = Image::Kind::Simple;
  Image::Fill FillMethod = Image::Fill::Radial360;
  int FillOrigin = 0;
  bool FillClockwise = true;    // radial fills: the direction the pie grows in
  float FillAmount = 1;         // 0..1, for filled images
  bool PreserveAspect = false;  // Simple and Filled: fit the sprite's proportions inside the rectangle
  // Sliced: sprite pixels per unit of the element; 2 draws the borders half as large (for elements
  // inside a scaled-up node that should keep the borders of the screen around them).
  float PixelsPerUnitMultiplier = 1;

  void PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const override;

  static void RegisterType();
};

}  // namespace Engine
