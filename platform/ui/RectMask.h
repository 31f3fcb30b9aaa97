#pragma once
// Rectangular clipping: the object's own screen rectangle clips every graphic on the object and
// below it, for drawing and for hit tests. Nested masks clip to their intersection. The mask's
// rectangle is axis aligned in screen pixels (rotated masks clip to their bounds).

#include "platform/object/Component.h"

namespace Engine {

class RectMask final : public Component {
 public:
  static void RegisterType();
};

}  // namespace Engine
