/*
 * Groups the elements of one root canvas and reports whether one is visible, which UIElement::Hide
 * asks before switching the canvas off.
 */
#include "ui/UIElementCanvas.h"

#include <algorithm>
#include <utility>

#include "ui/UIElement.h"

namespace KelTemplateNamespace {

UIElementCanvas::UIElementCanvas(Engine::Canvas* canvas, std::vector<UIElement*> uiElements)
    : Canvas(canvas), UIElements(std::move(uiElements)) {}

bool UIElementCanvas::AnyElementVisible() const {
  return std::any_of(UIElements.begin(), UIElements.end(), [](const UIElement* e) { return e->IsVisible(); });
}

}  // namespace KelTemplateNamespace
