#pragma once
// What a finger could reach on the screen: the active interface objects of the running scenes, and
// the point where a tap lands on one of them. Scripted clicks and the soak run's random clicks both
// aim through these, so either taps an object only where the interface would hand the tap to it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace Engine {
class SceneObject;
class World;
}  // namespace Engine

namespace App {

// The object of the interface graphic a pointer at this screen point would hit, or null: the event
// system's hit test.
using HitTest = std::function<Engine::SceneObject*(Engine::Vector2 screenPoint)>;

// Active objects with a screen rectangle that `wanted` accepts, of the active scene and then the
// persistent one, in hierarchy order.
std::vector<Engine::SceneObject*> ActiveInterfaceObjects(
    Engine::World& world, const std::function<bool(Engine::SceneObject&)>& wanted);

// The centre of the object's screen rectangle when it is on the screen and a tap there would reach
// the object or one of its children; otherwise nothing, and `why` says what is in the way.
std::optional<Engine::Vector2> TapPoint(Engine::World& world, const HitTest& hitTest,
                                        Engine::SceneObject& object, std::string& why);

}  // namespace App
