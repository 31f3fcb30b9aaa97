#pragma once
// Owns and advances every tween of the world (the object-pool pattern: records in a pool with a
// free list, handles that carry a generation).
//
// Records live in fixed-size chunks that never move, so a callback may create tweens while the
// pool grows under it. The pool starts with a reserve, grows by a chunk when it runs out and never
// shrinks: in steady state creating, running and ending tweens allocates nothing. A record that
// completes or is killed stays out of the free list until the next Update sweeps it; its handles
// read as inactive at once.
//
// The world creates one manager and calls Update once per frame, in the loop's tween phase. Game
// code reaches it through Current() or the Tweens facade.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/object/Object.h"
#include "platform/object/SceneObject.h"  // Node, and the scene object that guards it
#include "platform/services/Random.h"
#include "platform/tween/Ease.h"
#include "platform/tween/SmallFunction.h"
#include "platform/tween/Tween.h"

namespace Engine {

// The part of a node's pose a node tween drives.
enum class NodeProperty : uint8_t {
  Position,  // world
  LocalPosition,
  LocalScale,
  Rotation,  // world
  LocalRotation,
  LocalEulerAngles,  // punch and shake: degrees added to the local Euler angles
};

// Components a vector node tween writes; the others keep their current values.
enum class Axis : uint8_t { X = 1, Y = 2, Z = 4, All = 7 };

// The value types Tweens::To animates.
template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Color>;

class TweenManager {
 public:
  static constexpr int DEFAULT_CAPACITY = 256;          // records reserved at construction
  static constexpr int CHUNK_SIZE = 256;                // records added each time the pool runs out
  static constexpr std::size_t CALLBACK_CAPACITY = 48;  // bytes of a completion callback kept inline
  static constexpr std::size_t ACCESSOR_CAPACITY = 32;  // bytes of a getter or setter kept inline

  explicit TweenManager(int initialCapacity = DEFAULT_CAPACITY);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager created last among those alive (each registers itself when constructed).
  static TweenManager& Current();
  static TweenManager* Find();  // null when there is none

  // frame
  // Advances every tween that existed before the call once, by the scaled or the unscaled delta
  // (seconds) as each asks; tweens created during the pass start in the next Update. Then frees
  // the records of tweens that ended.
  void Update(float deltaTime, float unscaledDeltaTime);

  // creation
  // Tweens a value from the getter's value when the tween starts to `endValue`, writing through
  // the setter on every update. Neither is called after the tween ended.
  template <class Getter, class Setter>
  Tween To(Getter&& getter, Setter&& setter, std::remove_cvref_t<std::invoke_result_t<Getter&>> endValue,
           float duration);
  // Position, LocalPosition or LocalScale towards endValue; `axes` limits the written components.
  Tween NodeTo(Node& node, NodeProperty property, Vector3 endValue, float duration, Axis axes = Axis::All);
  // Rotation or LocalRotation towards endValue, the shortest way.
  Tween NodeRotateTo(Node& node, NodeProperty property, Quaternion endValue, float duration);
  // Adds the rotation eulerDelta (degrees) over the duration, about the world axes or the node's
  // own. Blendable: each update applies only the step since the last one, so the node may be
  // turned by other code or tweens meanwhile.
  Tween NodeRotateBy(Node& node, Vector3 eulerDelta, float duration, Space space);
  // Oscillates LocalPosition, LocalScale or LocalEulerAngles around its start value and returns to
  // it: `vibrato` swings per second, each back-swing `elasticity` times the forward one.
  Tween Punch(Node& node, NodeProperty property, Vector3 punch, float duration, int vibrato,
              float elasticity);
  // Jitters LocalPosition, LocalScale or LocalEulerAngles in random directions within `strength`
  // per axis (fading out to 0 when fadeOut), `vibrato` jolts per second, each direction turned by up
  // to `randomness` degrees from the opposite of the last; ends on the start value.
  Tween Shake(Node& node, NodeProperty property, float duration, Vector3 strength, int vibrato,
              float randomness, bool fadeOut);

  // control
  // Each returns how many tweens it ended. With `complete` a tween first jumps to its end value and
  // runs its completion callback; tweens whose engine target was destroyed end without either.
  int Kill(const void* target, bool complete = false);  // null kills nothing
  int Kill(const Object* target, bool complete = false) {
    return Kill(static_cast<const void*>(target), complete);
  }
  int KillById(TweenId id, bool complete = false);
  int KillAll(bool complete = false);
  void Kill(Tween tween, bool complete = false);

  // queries
  bool IsActive(Tween tween) const;
  bool IsPlaying(Tween tween) const;  // active and past its delay
  bool IsTweening(const void* target) const;
  bool IsTweening(const Object* target) const { return IsTweening(static_cast<const void*>(target)); }
  bool IsTweeningId(TweenId id) const;
  int ActiveCount() const { return _activeCount; }  // neither completed nor killed
  int Capacity() const { return static_cast<int>(_chunks.size()) * CHUNK_SIZE; }

  // Shakes draw their randomness from this source; null (the default) uses the world's, Random.
  void SetRandomSource(RandomSource* source) { _random = source; }

 private:
  friend class Tween;

  enum class Status : uint8_t { Free, Alive, Ended };  // Ended: handles stale, waiting for the sweep
  enum class Kind : uint8_t { Value, NodeVector, NodeRotation, NodeRotateBy, Punch, Shake };

  // Bits of Hot::flags.
  static constexpr uint8_t UNSCALED = 1;   // advances by unscaled time
  static constexpr uint8_t STARTED = 2;    // start values read, so the delay is over
  static constexpr uint8_t GUARDED = 4;    // an engine object's liveness is checked every step
  static constexpr uint8_t CURVE = 8;      // eased by the record's curve instead of `ease`
  static constexpr uint8_t SNAPPING = 16;  // written components are rounded to whole numbers

  // Where a shake's random path stands: waypoint `index` and the one before it. Rewinding (a new
  // loop, a yoyo leg) replays the path from the tween's seed.
  struct ShakeCursor {
    RandomSource Random;
    int Index = -1;
    float Angle = 0;  // degrees, in the plane of the waypoint before it is tilted
    Vector3 Previous, Current;
  };

  // The part of a tween that a step inside a loop reads and writes: one cache line, in an array of
  // its own, so that stepping many tweens streams through little memory. The rest is its Record.
  struct alignas(64) Hot {
    // progress
    float Elapsed = 0;          // in the current loop, seconds
    float Duration = 0;         // of one loop, seconds
    float InverseDuration = 0;  // 1 / duration, so that a step multiplies; 0 for a zero duration
    int Loop = 0;               // loops already finished
    int Loops = 1;              // -1: forever
    // values: vectors in from/to (up to four floats); a punch's punch, a shake's strength in `to`
    float From[4] = {};
    float To[4] = {};
    // settings
    TweenManager::Status Status = TweenManager::Status::Free;
    TweenManager::Kind Kind = TweenManager::Kind::Value;
    Engine::Ease Ease = DEFAULT_EASE;
    Engine::LoopType LoopType = Engine::LoopType::Restart;
    uint8_t Components = 0;  // of a value tween
    uint8_t Flags = 0;
  };
  static_assert(sizeof(Hot) == 64, "a tween's hot part is one cache line");

  struct alignas(64) Record {
    // The setter first: a value tween's step calls it, so it shares a cache line with nothing else.
    SmallFunction<void(const float*), ACCESSOR_CAPACITY> Setter;
    SmallFunction<void(float*), ACCESSOR_CAPACITY> Getter;
    SmallFunction<void(), CALLBACK_CAPACITY> OnComplete;
    Engine::Curve Curve;  // keeps its capacity across reuse
    // lifetime
    uint32_t Generation = 1;
    uint32_t NextFree = 0;
    NodeProperty Property = NodeProperty::Position;
    uint8_t Axes = static_cast<uint8_t>(Axis::All);
    bool FadeOut = true;
    // delay
    float Delay = 0;
    float DelayElapsed = 0;
    // identity
    TweenId Id;
    const void* TargetKey = nullptr;
    ObjectHandle TargetHandle;  // liveness of an engine-object target
    ObjectHandle Owner;         // the scene object of a node tween's node
    // rotations
    Quaternion FromRotation, ToRotation;
    float Arc = 0;         // angle between the two on the 4-sphere, radians; 0: interpolate linearly
    float InverseSin = 0;  // 1 / sin(arc)
    float Applied = 0;     // fraction of a rotate-by already applied
    // punch and shake
    int Segments = 0;
    int SegmentHint = 0;  // the segment of the last update
    int Vibrato = 0;
    float Elasticity = 0;
    float Randomness = 0;
    uint64_t Seed = 0;
    ShakeCursor Shake;
  };

  // Records and their hot parts, side by side by index; chunks never move.
  struct Chunk {
    TweenManager::Hot Hot[CHUNK_SIZE];
    TweenManager::Record Records[CHUNK_SIZE];
  };

  // One live tween's two parts; both null for a stale handle.
  struct Slot {
    TweenManager::Hot* Hot = nullptr;
    TweenManager::Record* Record = nullptr;
    explicit operator bool() const { return Hot != nullptr; }
  };

  struct Allocation {
    TweenManager::Hot& Hot;
    TweenManager::Record& Record;
    Tween Handle;
  };

  Hot& HotAt(uint32_t index) { return _chunks[index / CHUNK_SIZE]->Hot[index % CHUNK_SIZE]; }
  const Hot& HotAt(uint32_t index) const { return _chunks[index / CHUNK_SIZE]->Hot[index % CHUNK_SIZE]; }
  Record& At(uint32_t index) { return _chunks[index / CHUNK_SIZE]->Records[index % CHUNK_SIZE]; }
  const Record& At(uint32_t index) const { return _chunks[index / CHUNK_SIZE]->Records[index % CHUNK_SIZE]; }
  Slot Resolve(Tween tween);
  Slot Resolve(Tween tween) const;
  Allocation Allocate(Kind kind, float duration);
  Allocation AllocateNode(Kind kind, Node& node, NodeProperty property, float duration);
  void Grow();
  void Release(uint32_t index);

  static void SetFlag(Hot& h, uint8_t flag, bool on) { h.Flags = on ? (h.Flags | flag) : (h.Flags & ~flag); }
  static void RefreshGuard(Hot& h, const Record& r) {
    SetFlag(h, GUARDED, r.TargetHandle.Index != 0 || r.Owner.Index != 0);
  }

  void StepRunningValue(Hot& h, Record& r, float step);
  void Advance(Hot& h, Record& r, float step);
  bool TargetsAlive(const Record& r) const;
  bool TargetsAlive(const Record& r, Node*& node) const;  // also finds the node of a node tween
  Node* NodeOf(const Record& r) const;
  void Startup(Hot& h, Record& r, Node* node);
  void Apply(Hot& h, Record& r, Node* node);
  void WriteValue(const Hot& h, Record& r, float f);
  void End(Hot& h, Record& r, bool complete);
  void MarkEnded(Hot& h, Record& r);
  // Progress through the current loop, 0 to 1; a yoyo's odd loops run backwards, ease included.
  static float LoopProgress(const Hot& h);
  // The eased progress as a fraction of the way from `from` to `to`: incremental loops add one
  // for each loop already finished.
  static float Fraction(const Hot& h, float eased);
  static float EaseOf(const Hot& h, const Record& r, float t);
  Vector3 PathOffset(const Hot& h, Record& r, float t) const;
  void ShakeSegment(const Hot& h, Record& r, int segment, Vector3& from, Vector3& to) const;
  static bool KeepWaiting(void* context, uint64_t data);

  template <class T>
  static void Pack(T value, float* out);
  template <class T>
  static T Unpack(const float* in);

  std::vector<std::unique_ptr<Chunk>> _chunks;
  std::vector<uint32_t> _active;  // records not yet swept, in creation order; capacity kept at Capacity()
  uint32_t _freeHead = NO_RECORD;
  int _activeCount = 0;
  bool _updating = false;
  RandomSource* _random = nullptr;
  TweenManager* _previous = nullptr;  // the manager that was current before this one

  static constexpr uint32_t NO_RECORD = 0xffffffffu;
};

template <class T>
void TweenManager::Pack(T value, float* out) {
  if constexpr (std::is_same_v<T, float>) {
    out[0] = value;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    out[0] = value.x;
    out[1] = value.y;
  } else if constexpr (std::is_same_v<T, Vector3>) {
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
  } else {
    out[0] = value.r;
    out[1] = value.g;
    out[2] = value.b;
    out[3] = value.a;
  }
}

template <class T>
T TweenManager::Unpack(const float* in) {
  if constexpr (std::is_same_v<T, float>) {
    return in[0];
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return {in[0], in[1]};
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return {in[0], in[1], in[2]};
  } else {
    return {in[0], in[1], in[2], in[3]};
  }
}

template <class Getter, class Setter>
Tween TweenManager::To(Getter&& getter, Setter&& setter,
                       std::remove_cvref_t<std::invoke_result_t<Getter&>> endValue, float duration) {
  using T = std::remove_cvref_t<std::invoke_result_t<Getter&>>;
  static_assert(TweenValue<T>, "Tweens::To animates float, Vector2, Vector3 or Color");
  static_assert(std::is_invocable_v<Setter&, T>, "the setter must take the getter's value type");
  auto [h, r, handle] = Allocate(Kind::Value, duration);
  if constexpr (std::is_same_v<T, float>) {
    h.Components = 1;
  } else if constexpr (std::is_same_v<T, Vector2>) {
    h.Components = 2;
  } else if constexpr (std::is_same_v<T, Vector3>) {
    h.Components = 3;
  } else {
    h.Components = 4;
  }
  Pack(endValue, h.To);
  r.Getter.Emplace([g = std::forward<Getter>(getter)](float* out) mutable { Pack<T>(g(), out); });
  r.Setter.Emplace([s = std::forward<Setter>(setter)](const float* in) mutable { s(Unpack<T>(in)); });
  return handle;
}

}  // namespace Engine

template <class F>
Engine::Tween& Engine::Tween::OnComplete(F&& callback) {
  if (TweenManager* m = TweenManager::Find()) {
    if (auto s = m->Resolve(*this)) s.Record->OnComplete.Emplace(std::forward<F>(callback));
  }
  return *this;
}
