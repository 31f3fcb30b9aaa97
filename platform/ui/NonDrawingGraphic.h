#pragma once
// A graphic that draws nothing: it only makes its object a target of pointer hit tests (a
// transparent drag surface, a listener's touch area).

#include "platform/ui/Image.h"

namespace Engine {

class NonDrawingGraphic : public Graphic {
 public:
  static void RegisterType();
};

}  // namespace Engine
