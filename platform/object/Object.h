#pragma once
// Base of everything the engine can destroy: scene objects, components and assets.
//
// Every object owns one slot in a process-wide table. A slot's generation changes when its object
// is destroyed, so handles (Ref<T>) taken earlier read as empty from that moment on, even while the
// object's memory lives on until the end of the frame.

#include <cstdint>
#include <string>

namespace Engine {

struct ObjectHandle {
  uint32_t Index = 0;  // 0 is never a live object
  uint32_t Generation = 0;
  constexpr bool operator==(const ObjectHandle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  ObjectHandle Handle() const { return _handle; }
  bool IsDestroyed() const { return _destroyed; }

  // Looks up a live object by handle; null when the handle is empty or its object was destroyed.
  static Object* Find(ObjectHandle handle);
  // True when `object` is null or destroyed: the engine's meaning of "none".
  static bool IsNone(const Object* object) { return object == nullptr || object->_destroyed; }

  // Destroys a scene object, a component or an asset: marks it at once (handles read as empty
  // from here on), runs its destruction steps and frees it at the end of the frame.
  static void Destroy(Object* object);

 protected:
  // Called once by Destroy, right after the object is marked; scene objects and components run
  // their lifecycle here.
  virtual void OnDestroyRequested() {}
  // Invalidates every handle to this object. Safe to call twice.
  void MarkDestroyed();

 private:
  friend class ObjectTable;
  std::string _name;
  ObjectHandle _handle;
  bool _destroyed = false;
};

}  // namespace Engine
