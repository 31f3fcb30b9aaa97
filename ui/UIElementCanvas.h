#pragma once
// The elements that share one root canvas, so that the canvas can go off once none of them shows.
// Made by the interface module at set-up; the elements are the module's, this only points at them.

#include <vector>

#include "platform/object/Ref.h"
#include "platform/ui/Canvas.h"

namespace KelTemplateNamespace {

class UIElement;

class UIElementCanvas {
 public:
  UIElementCanvas(Engine::Canvas* canvas, std::vector<UIElement*> uiElements);

  Engine::Ref<Engine::Canvas> Canvas;  // root of an interface tree
  std::vector<UIElement*> UIElements;  // in the order of the module's element list

  bool AnyElementVisible() const;
};

}  // namespace KelTemplateNamespace
