#pragma once
// The rectangle of an interface element, relative to the rectangle of its parent element (or the
// screen, for a canvas and for elements without a rectangle above them). Anchors and pivot are
// fractions of the parent's size; positions and sizes are pixels.
//
//   anchored area = parent rectangle between anchorMin and anchorMax
//   size          = anchored area's size + sizeDelta
//   position      = the anchored area's point at `pivot` + anchoredPosition, less size * pivot

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/object/Component.h"

namespace Engine {

class ScreenRect : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // The rectangle in screen pixels.
  Rect ScreenRectangle() const;
  // The rectangle this one is laid out in: the parent element's, or the screen's.
  Rect ParentRectangle() const;
  // Gives the rectangle this size along one axis, keeping its anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  static void RegisterType();
};

}  // namespace Engine
