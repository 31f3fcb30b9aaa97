#pragma once
// A non-owning reference to an engine object. It reads as empty when it was never set or when its
// target has been destroyed. Cheap to copy; safe to keep across frames.

#include <cstddef>
#include <type_traits>

#include "platform/object/Object.h"

namespace Engine {

template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* object) : _handle(object ? object->Handle() : ObjectHandle{}) {}  // NOLINT
  Ref(T& object) : _handle(object.Handle()) {}                             // NOLINT
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  // Null when empty or destroyed.
  T* Get() const {
    Object* o = Object::Find(_handle);
    return o ? static_cast<T*>(o) : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  // Identity: the same target, or both empty (a destroyed target counts as empty).
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

  void Reset() { _handle = {}; }
  ObjectHandle Handle() const { return _handle; }

  // A reference to the same target as another type, empty unless the target is a T.
  template <class U>
  static Ref Cast(const Ref<U>& other) {
    return Ref(dynamic_cast<T*>(other.Get()));
  }

 private:
  ObjectHandle _handle;
};

}  // namespace Engine
