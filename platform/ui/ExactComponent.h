#pragma once
// Looks a component of one exact (final) type up on an object by comparing type ids, which costs a
// fraction of the dynamic_cast that GetComponent makes per component. Layout and hit tests ask for
// rectangles, canvases, groups and masks on every object of the interface, every frame.

#include <type_traits>
#include <typeinfo>

#include "platform/object/SceneObject.h"

namespace Engine {

template <class T>
T* GetExactComponent(const SceneObject& object) {
  static_assert(std::is_final_v<T>, "only a final type is found by its exact type");
  for (int i = 0; i < object.ComponentCount(); ++i) {
    Component& c = object.GetComponentAt(i);
    if (typeid(c) == typeid(T) && !Object::IsNone(&c)) return static_cast<T*>(&c);
  }
  return nullptr;
}

}  // namespace Engine
