#pragma once
// A handle to one running tween: a value (slot index + generation) into the current TweenManager's
// pool. Handles are cheap to copy and safe to keep: once the tween completes or is killed, its
// slot's generation moves on and every handle to it reads as inactive; calls on an inactive handle
// do nothing.
//
//   Tweens::DOLocalMove(node, {0, 1, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f)
//       .OnComplete([this] { Landed(); });
//
// Settings (ease, delay, loops, update mode) are meant to be set right after creation, before the
// tween's first update; the start value is read when the tween starts, after its delay.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/loop/Routine.h"
#include "platform/tween/Ease.h"

namespace Engine {

class Curve;
class Object;
class TweenManager;

enum class LoopType : uint8_t {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop plays backwards (its ease runs backwards too)
  Incremental,  // each loop continues from where the last one ended
};

// A tween id is one 64-bit key. It is made from an int or from a name; names are hashed
// (FNV-1a), and the two never collide with each other, so SetId(3) and SetId("3") are distinct
// ids. Building an id never allocates.
class TweenId {
 public:
  constexpr TweenId() = default;
  constexpr TweenId(int id)
      : _key(INT_TAG | static_cast<uint32_t>(id)) {}  // NOLINT(google-explicit-constructor)
  constexpr TweenId(std::string_view name) : _key(NAME_TAG | (Hash(name) >> 1)) {}  // NOLINT
  constexpr TweenId(const char* name) : TweenId(std::string_view(name)) {}          // NOLINT
  TweenId(const std::string& name) : TweenId(std::string_view(name)) {}             // NOLINT

  constexpr bool IsSet() const { return _key != 0; }
  constexpr uint64_t Key() const { return _key; }
  constexpr bool operator==(const TweenId&) const = default;

 private:
  static constexpr uint64_t INT_TAG = 1ull << 32;
  static constexpr uint64_t NAME_TAG = 1ull << 63;
  static constexpr uint64_t Hash(std::string_view s) {
    uint64_t h = 14695981039346656037ull;
    for (char c : s) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
    return h;
  }
  uint64_t _key = 0;  // 0: no id
};

class Tween {
 public:
  constexpr Tween() = default;

  // settings
  Tween& SetEase(Ease ease);
  Tween& SetEase(const Curve& curve);  // copied into the pooled record; evaluated on [0, 1]
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);  // -1: forever; 0 counts as 1
  Tween& SetUpdate(bool unscaled);  // true: advances by unscaled time, also while the time scale is 0
  Tween& SetId(TweenId id);
  // Targets group tweens for Kill and IsTweening. An engine object also guards the tween: once it
  // is destroyed the tween is killed, without completing, at its next update.
  Tween& SetTarget(const Object* target);
  Tween& SetTarget(const void* key);
  Tween& SetSnapping(bool snapping);  // rounds every written component to a whole number
  // Runs once, when the last loop ends, or when the tween is completed early. Defined in
  // TweenManager.h (include Tweens.h or TweenManager.h to use it).
  template <class F>
  Tween& OnComplete(F&& callback);

  // control
  void Kill(bool complete = false);  // complete: jump to the end value and run the callback first
  void Complete() { Kill(true); }

  // state
  bool IsActive() const;   // neither completed nor killed
  bool IsPlaying() const;  // active and past its delay
  float Duration() const;  // of one loop, seconds; 0 when inactive

  // A routine can co_await a tween: it waits while the tween is active and resumes in the first
  // frame after it completed or was killed.
  WaitQuery AsWaitQuery() const;

  uint32_t Index() const { return _index; }
  uint32_t Generation() const { return _generation; }
  explicit operator bool() const { return IsActive(); }
  constexpr bool operator==(const Tween&) const = default;

 private:
  friend class TweenManager;
  constexpr Tween(uint32_t index, uint32_t generation) : _index(index), _generation(generation) {}

  uint32_t _index = 0;
  uint32_t _generation = 0;  // 0: never a live tween
};

}  // namespace Engine
