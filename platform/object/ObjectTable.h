#pragma once
// The process-wide table of object slots behind Object handles. Engine-internal.

#include <cstdint>
#include <vector>

#include "platform/object/Object.h"

namespace Engine {

class ObjectTable {
 public:
  struct Slot {
    Engine::Object* Object = nullptr;
    uint32_t Generation = 1;
  };

  static ObjectHandle Register(Object* object);
  static void Unregister(ObjectHandle handle);
  static Object* Lookup(ObjectHandle handle);

  // Destroyed objects stay in memory until their owners sweep them at the end of the frame; the
  // flag says whether anything was destroyed since the last sweep.
  static void RequestSweep();
  static bool ConsumeSweep();
  static size_t LiveCount();
};

}  // namespace Engine
