#pragma once
// The root of an interface tree drawn in screen space. A root canvas (one with no canvas above it)
// covers the whole screen; its world space is the screen's pixel space (origin bottom left, y up),
// and its children are laid out in canvas units: screen pixels divided by the scale factor of a
// CanvasScaler on the same object (1 without one). A canvas inside another is laid out like any
// other element and draws as part of the canvas above it.

#include <vector>

#include "platform/math/Rect.h"
#include "platform/object/Component.h"

namespace Engine {

class SceneManager;

class Canvas : public Component {
 public:
  int sortingOrder = 0;  // root canvases are drawn in this order, lowest first; hit tests go the other way

  bool IsRootCanvas() const;  // no canvas on any object above, active or not
  float ScaleFactor() const;  // screen pixels per canvas unit
  // Places a root canvas's node over the screen (at its pivot, scaled by the scale factor) and
  // returns its rectangle in its own space, in canvas units.
  Rect PlaceOnScreen() const;

  // The root canvases of the active and the persistent scene that draw, in drawing order: by
  // sortingOrder, ties in scene order. Clears `out` first; allocates nothing once `out` has room.
  static void CollectRootCanvases(SceneManager& scenes, std::vector<Canvas*>& out);

  static void RegisterType();
};

}  // namespace Engine
