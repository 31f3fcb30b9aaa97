#pragma once
// The root of an interface tree drawn in screen space. A root canvas (one with no canvas above it)
// covers the whole screen; its world space is the screen's pixel space (origin bottom left, y up),
// and its children are laid out in canvas units: screen pixels divided by the scale factor of a
// CanvasScaler on the same object (1 without one). A canvas inside another is laid out like any
// other element and draws as part of the canvas above it.

#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/object/Component.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

class SceneManager;

class Canvas final : public Component {
 public:
  int SortingOrder = 0;  // root canvases are drawn in this order, lowest first; hit tests go the other way

  bool IsRootCanvas() const;  // no canvas on any object above, active or not
  float ScaleFactor() const;  // screen pixels per canvas unit
  // Places a root canvas's node over the screen (at its pivot, scaled by the scale factor) and
  // returns its layout: its rectangle in its own space, in canvas units. Kept until the screen, the
  // scaler, the pivot or the poses change.
  const LayoutFrame& PlaceOnScreen() const;

  // The root canvases of the active and the persistent scene that draw, in drawing order: by
  // sortingOrder, ties in scene order. Clears `out` first; allocates nothing once `out` has room.
  static void CollectRootCanvases(SceneManager& scenes, std::vector<Canvas*>& out);

  static void RegisterType();

 private:
  struct Inputs {
    int Width = 0, Height = 0;
    bool Scaled = false;
    Vector2 ReferenceResolution;
    float Match = 0;
    Vector2 Pivot;
    Vector3 LocalPosition, LocalScale;
    Quaternion LocalRotation;
    Matrix4x4 ParentToWorld;
    bool operator==(const Inputs& o) const;
  };
  Inputs Snapshot() const;

  mutable Inputs _inputs;
  mutable LayoutFrame _frame;
};

}  // namespace Engine
