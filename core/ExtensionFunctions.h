#pragma once
// Small list and array utilities shared by the template, a touch-over-interface query and the
// interface's refusal effect.

#include <span>
#include <utility>
#include <vector>

#include "platform/assert/Assert.h"
#include "platform/services/Random.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Button;
class EventSystem;
class Graphic;
class SkinnedMeshRenderer;
}  // namespace Engine

namespace KelTemplateNamespace::ExtensionFunctions {

// Moves the last element into `index` and drops the last slot; order is not kept.
template <class T>
void RemoveAtFast(std::vector<T>& list, int index) {
  KEL_ASSERT(index >= 0 && static_cast<size_t>(index) < list.size(), "index out of range");
  const auto i = static_cast<size_t>(index);
  if (i + 1 != list.size()) list[i] = std::move(list.back());
  list.pop_back();
}

// The element at a uniformly random index. The container must not be empty.
template <class T>
T& GetRandomElement(std::span<T> items) {
  KEL_ASSERT(!items.empty(), "a random element of an empty container");
  return items[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(items.size())))];
}
template <class T>
T& GetRandomElement(std::vector<T>& items) {
  return GetRandomElement(std::span<T>(items));
}

// In place: for i from 0 to count - 2, swap element i with one at a random index in [i, count).
template <class T>
void Shuffle(std::span<T> items) {
  const int count = static_cast<int>(items.size());
  for (int i = 0; i < count - 1; ++i) {
    std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(Engine::Random::Range(i, count))]);
  }
}
template <class T>
void Shuffle(std::vector<T>& items) {
  Shuffle(std::span<T>(items));
}

// Whether the first touch (index 0) is over an interface object; false while nothing touches the
// screen. The mouse is not a touch.
bool IsPointerOverInterfaceMultiPlatform(const Engine::EventSystem& eventSystem);

// Sets a graphic's opacity, keeping red, green and blue.
void SetAlpha(Engine::Graphic& graphic, float alpha);

// A tween of blend-shape weight `index` from its current value to `target` over `duration`
// seconds, with the skinned mesh as the tween's target.
Engine::Tween DOBlendShapeWeight(Engine::SkinnedMeshRenderer& skinnedMesh, int index, float target,
                                 float duration);

// The refusal effect of a button: its graphic flashes red and its node swells to 1.2 times its scale
// and back, 0.12 s each way. An effect still running snaps to its end first, so quick repeats
// always return to the button's own colour and scale.
void ButtonNotFunctionalFeedback(Engine::Button& button);

}  // namespace KelTemplateNamespace::ExtensionFunctions
