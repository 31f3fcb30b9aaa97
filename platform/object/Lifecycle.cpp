/*
 * Keeps the list of awoken components and runs their start and update steps in registration order.
 * Registration puts a component on both lists; its start step must run before updates reach it.
 * Steps may create or destroy components in the middle of a pass, so the passes walk by index and
 * removal only nulls slots until Compact.
 */
#include "platform/object/Lifecycle.h"

#include <algorithm>
#include <string>

#include "platform/object/Component.h"
#include "platform/assert/Assert.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {
Lifecycle* g_current = nullptr;
}

Lifecycle::Lifecycle() {
  _components.reserve(1024);
  _pendingStart.reserve(256);
  g_current = this;
}

Lifecycle::~Lifecycle() {
  // Clears the pointer only if it is still this instance, so a newer lifecycle stays current.
  if (g_current == this) g_current = nullptr;
}

Lifecycle& Lifecycle::Current() {
  KEL_ASSERT(g_current, "no component lifecycle exists: the world makes one");
  return *g_current;
}

void Lifecycle::Register(Component& component) {
  _components.push_back(&component);
  _pendingStart.push_back(&component);
}

void Lifecycle::Unregister(Component& component) {
  for (auto& c : _components) {
    if (c == &component) {
      // Erasing here would shift later components and make a running pass skip one.
      c = nullptr;
      _dirty = true;
      break;
    }
  }
  for (auto& c : _pendingStart) {
    if (c == &component) c = nullptr;
  }
}

void Lifecycle::RunStarts() {
  // Components that register during this pass (created by a start step) start in it too.
  for (size_t i = 0; i < _pendingStart.size(); ++i) {
    Component* c = _pendingStart[i];
    // A disabled component keeps its slot and starts in a later pass once enabled.
    if (!c || c->_started || !c->_enabledState) continue;
    // Set before the call, so a start step that throws still counts as done and is not retried.
    c->_started = true;
    _pendingStart[i] = nullptr;
    GuardCall([c] { c->Start(); });
  }
  std::erase_if(_pendingStart, [](Component* c) { return c == nullptr || c->_started; });
}

void Lifecycle::RunUpdates() {
  const size_t count = _components.size();  // components created during the pass wait a frame
  for (size_t i = 0; i < count; ++i) {
    Component* c = _components[i];
    if (c && c->_started && c->_enabledState) GuardCall([c] { c->Update(); });
  }
}

void Lifecycle::RunLateUpdates() {
  const size_t count = _components.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = _components[i];
    if (c && c->_started && c->_enabledState) GuardCall([c] { c->LateUpdate(); });
  }
}

void Lifecycle::Compact() {
  if (!_dirty) return;
  // Moves the remaining slots down, so it must not run during a pass.
  std::erase(_components, nullptr);
  _dirty = false;
}

void Lifecycle::Guard(const std::function<void()>& step) {
  GuardCall(step);
}

void Lifecycle::LogException(const char* what) {
  Log::Exception(what);
}

}  // namespace Engine
