#pragma once
// Copies of scene objects and templates. The copy's components run their creation and enable
// steps inside the call, before it returns. References between objects of the copied tree point
// into the copy; references to anything outside stay as they are.

#include "platform/object/Component.h"
#include "platform/object/SceneObject.h"

namespace Engine {

// Without a parent the copy is a top-level object of the active scene with the original's world
// pose. Under a parent, worldPositionStays keeps the original's world pose, otherwise its local
// values apply relative to the new parent.
SceneObject* Instantiate(const SceneObject& original, Node* parent = nullptr,
                         bool worldPositionStays = false);

// Copies the component's scene object and returns the copy's matching component; null (and
// logged) when the component is destroyed or of a type the registry does not know.
Component* InstantiateComponent(const Component& original, Node* parent, bool worldPositionStays);

template <class T>
T* Instantiate(const T& original, Node* parent = nullptr, bool worldPositionStays = false) {
  return dynamic_cast<T*>(InstantiateComponent(original, parent, worldPositionStays));
}

}  // namespace Engine
