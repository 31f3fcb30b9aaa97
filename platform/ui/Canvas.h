#pragma once
// The root of an interface tree drawn in screen space: its rectangle is the whole screen, in
// pixels, origin at the bottom left, y up.

#include "platform/object/Component.h"

namespace Engine {

class Canvas : public Component {
 public:
  int sortingOrder = 0;  // canvases are drawn in this order, lowest first

  static void RegisterType();
};

}  // namespace Engine
