#pragma once
// Timed sequences: C++20 coroutines that run over several frames on a component, which owns them.
//
//   Engine::Routine Blink(float seconds) {
//     co_await PooledWaits::Wait(seconds);   // an object with a keep-waiting query
//     co_await Engine::NextFrame{};           // the next frame
//     co_await tween;                         // until the tween completes or is killed
//   }
//   auto handle = StartRoutine(Blink(2));     // runs up to its first wait inside this call
//
// A routine is resumed in the loop's timed-sequence phase. It stops when it returns, when it is
// stopped by its handle, when its component is destroyed or when its scene object is switched off.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace Engine {

// An object a routine can wait on: the loop asks KeepWaiting() once per frame and resumes the
// routine in the first frame it answers false.
class CustomWait {
 public:
  virtual ~CustomWait() = default;
  virtual bool KeepWaiting() = 0;
};

// Resumes the routine in the next frame.
struct NextFrame {};

// A keep-waiting query without allocation: query(context, data) answers whether to wait on.
struct WaitQuery {
  bool (*Query)(void* context, uint64_t data) = nullptr;
  void* Context = nullptr;
  uint64_t Data = 0;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitState {
    enum class Kind { None, NextFrame, Query } Kind = Kind::None;
    WaitQuery Query;
    uint64_t Frame = 0;  // frame in which the routine suspended
  };

  struct promise_type {
    WaitState Wait;
    std::exception_ptr Error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { Error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame) {
      Wait.Kind = WaitState::Kind::NextFrame;
      return {};
    }
    std::suspend_always await_transform(CustomWait* w) { return await_transform(*w); }
    std::suspend_always await_transform(CustomWait& w) {
      Wait.Kind = WaitState::Kind::Query;
      Wait.Query = {[](void* c, uint64_t) { return static_cast<CustomWait*>(c)->KeepWaiting(); }, &w, 0};
      return {};
    }
    std::suspend_always await_transform(WaitQuery q) {
      Wait.Kind = WaitState::Kind::Query;
      Wait.Query = q;
      return {};
    }
    // Anything that offers AsWaitQuery() (tweens do) can be waited on too.
    template <class T>
    requires requires(const T& t) {
      { t.AsWaitQuery() } -> std::same_as<WaitQuery>;
    }
    std::suspend_always await_transform(const T& t) { return await_transform(t.AsWaitQuery()); }
  };

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  // Gives the coroutine frame to the runner.
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  Handle _handle;
};

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
  uint64_t Id = 0;
  explicit operator bool() const { return Id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace Engine
