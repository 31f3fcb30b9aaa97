/*
 * Gives each object a numbered slot with a generation and uses the two to tell whether a handle
 * still points at a live object. The constructor takes the slot and MarkDestroyed gives it back,
 * so handles go stale at that moment while the object's memory stays. Destroy marks first, then
 * asks for a sweep, then runs the object's own destruction steps.
 */
#include "platform/object/Object.h"

#include <utility>
#include <vector>

#include "platform/object/ObjectTable.h"
#include "platform/assert/Assert.h"

namespace Engine {

namespace {
// Built on first use, so an object constructed during static initialisation already finds the
// table.
std::vector<ObjectTable::Slot>& Slots() {
  // Slot 0 stays empty so that a zero handle is always "none".
  static std::vector<ObjectTable::Slot> slots(1);
  return slots;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> freeSlots;
  return freeSlots;
}
bool g_sweepNeeded = false;
}  // namespace

ObjectHandle ObjectTable::Register(Object* object) {
  auto& slots = Slots();
  auto& freeSlots = FreeSlots();
  uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].Object = object;
  return {index, slots[index].Generation};
}

// Slot 5 at generation 1 gives handle {5, 1}. After this call the slot stands at generation 2, so
// the next Register returns {5, 2} and Lookup of {5, 1} yields null. A second call with {5, 1}
// does nothing.
void ObjectTable::Unregister(ObjectHandle handle) {
  auto& slots = Slots();
  if (handle.Index == 0 || handle.Index >= slots.size()) return;
  Slot& slot = slots[handle.Index];
  if (slot.Generation != handle.Generation) return;
  slot.Object = nullptr;
  ++slot.Generation;
  FreeSlots().push_back(handle.Index);
}

Object* ObjectTable::Lookup(ObjectHandle handle) {
  const auto& slots = Slots();
  // The table never shrinks: an index past its end was never handed out.
  KEL_ASSERT(handle.Index < slots.size(), "an object handle that was never issued");
  if (handle.Index == 0 || handle.Index >= slots.size()) return nullptr;
  const Slot& slot = slots[handle.Index];
  return slot.Generation == handle.Generation ? slot.Object : nullptr;
}

void ObjectTable::RequestSweep() {
  g_sweepNeeded = true;
}

bool ObjectTable::ConsumeSweep() {
  return std::exchange(g_sweepNeeded, false);
}

size_t ObjectTable::LiveCount() {
  return Slots().size() - 1 - FreeSlots().size();
}

Object::Object() : _handle(ObjectTable::Register(this)) {}

Object::~Object() {
  MarkDestroyed();
}

void Object::MarkDestroyed() {
  if (_destroyed) return;
  _destroyed = true;
  ObjectTable::Unregister(_handle);
}

Object* Object::Find(ObjectHandle handle) {
  return ObjectTable::Lookup(handle);
}

void Object::Destroy(Object* object) {
  // This also ends a nested Destroy from OnDestroyRequested, because the mark is already set by
  // then.
  if (IsNone(object)) return;
  object->MarkDestroyed();
  ObjectTable::RequestSweep();
  object->OnDestroyRequested();
}

}  // namespace Engine
