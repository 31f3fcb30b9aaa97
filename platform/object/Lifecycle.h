#pragma once
// The live components of the world, in creation order, and the steps the frame loop runs on them.
// Every step call is guarded: an exception is logged and the loop goes on.

#include <exception>
#include <functional>
#include <vector>

namespace Engine {

class Component;

class Lifecycle {
 public:
  Lifecycle();
  ~Lifecycle();
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  static Lifecycle& Current();

  void Register(Component& component);
  void Unregister(Component& component);

  void RunStarts();  // pending start steps of enabled, active components
  void RunUpdates();
  void RunLateUpdates();
  void Compact();  // drops the slots of destroyed components

  int Count() const { return static_cast<int>(_components.size()); }

  // While held, no creation or enable step runs: loaders build whole trees first and wake them
  // once every field and reference is in place.
  class Hold {
   public:
    Hold() { ++_holds; }
    ~Hold() { --_holds; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };
  static bool Held() { return _holds > 0; }

  // Runs a step of user code; an exception is logged and swallowed.
  static void Guard(const std::function<void()>& step);
  template <class F>
  static void GuardCall(F&& step) {
    try {
      step();
    } catch (const std::exception& e) {
      LogException(e.what());
    } catch (...) {
      LogException("unknown exception");
    }
  }

 private:
  static void LogException(const char* what);
  static inline int _holds = 0;

  std::vector<Component*> _components;  // null where a component was unregistered this frame
  std::vector<Component*> _pendingStart;
  bool _dirty = false;
};

}  // namespace Engine
