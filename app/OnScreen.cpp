/*
 * Finds active interface objects and works out whether a tap at an object's centre would reach it.
 * The search walks down from the roots of both scenes and keeps what the caller's predicate
 * accepts. TapPoint then puts one such object to the caller's hit test and gives either a point or
 * a reason.
 */
#include "app/OnScreen.h"

#include <cstdio>

#include "platform/loop/World.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/ScreenRect.h"

namespace App {

namespace {

void Collect(Engine::SceneObject& object, const std::function<bool(Engine::SceneObject&)>& wanted,
             std::vector<Engine::SceneObject*>& out) {
  // Ends the walk for the whole branch: children of an inactive object are not active in the
  // hierarchy either.
  if (!object.ActiveInHierarchy()) return;
  // An object that is not kept still has its children searched, so a plain grouping node hides
  // nothing below it.
  if (object.GetComponent<Engine::ScreenRect>() && wanted(object)) out.push_back(&object);
  const Engine::Node& node = object.GetNode();
  for (int i = 0; i < node.ChildCount(); ++i)
    Collect(node.GetChild(i).GetSceneObject(), wanted, out);
}

std::string Point(Engine::Vector2 p) {
  char text[48];
  std::snprintf(text, sizeof text, "(%g, %g)", static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}

}  // namespace

std::vector<Engine::SceneObject*> ActiveInterfaceObjects(
    Engine::World& world, const std::function<bool(Engine::SceneObject&)>& wanted) {
  std::vector<Engine::SceneObject*> found;
  for (Engine::Scene* scene : {&world.Scenes().ActiveScene(), &world.Scenes().PersistentScene()}) {
    for (int i = 0; i < scene->RootCount(); ++i)
      Collect(*scene->GetRoot(i), wanted, found);
  }
  return found;
}

std::optional<Engine::Vector2> TapPoint(Engine::World& world, const HitTest& hitTest,
                                        Engine::SceneObject& object, std::string& why) {
  const Engine::Rect screen(0, 0, static_cast<float>(world.GetDisplay().Width()),
                            static_cast<float>(world.GetDisplay().Height()));
  // The object must have a ScreenRect, as everything ActiveInterfaceObjects returns does.
  const Engine::Rect rect = object.GetComponent<Engine::ScreenRect>()->ScreenRectangle();
  const Engine::Vector2 centre = rect.Center();
  // The order matters: the hit test is asked only about a point on the screen, and its result is
  // used only once it is known not to be null.
  if (rect.width <= 0 || rect.height <= 0 || !screen.Contains(centre)) {
    why = "it is not on the screen (its centre is at " + Point(centre) + ")";
  } else if (Engine::SceneObject* hit = hitTest(centre); !hit) {
    why = "nothing would take a tap at its centre " + Point(centre);
  } else if (!hit->GetNode().IsChildOf(object.GetNode())) {
    why = "'" + hit->Name() + "' would take the tap at its centre " + Point(centre);
  } else {
    return centre;
  }
  return std::nullopt;
}

}  // namespace App
