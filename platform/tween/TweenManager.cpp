#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>

#include "platform/assert/Assert.h"
#include "platform/math/Mathf.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

TweenManager* g_current = nullptr;

// Logs the exception being handled; called from a catch block, so that play goes on.
void LogCaught(const char* unknownWhat) {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(unknownWhat);
  }
}

float LerpExact(float a, float b, float f) {
  // The ends are hit exactly, whatever a + (b - a) rounds to.
  if (f == 0.0f) return a;
  if (f == 1.0f) return b;
  return a + (b - a) * f;
}

Vector3 Read(const Node& node, NodeProperty property) {
  switch (property) {
    case NodeProperty::Position:
      return node.Position();
    case NodeProperty::LocalPosition:
      return node.LocalPosition();
    case NodeProperty::LocalScale:
      return node.LocalScale();
    case NodeProperty::LocalEulerAngles:
      return node.LocalEulerAngles();
    case NodeProperty::Rotation:
      return node.EulerAngles();
    case NodeProperty::LocalRotation:
      return node.LocalEulerAngles();
  }
  return {};
}

void Write(Node& node, NodeProperty property, Vector3 v) {
  switch (property) {
    case NodeProperty::Position:
      node.SetPosition(v);
      break;
    case NodeProperty::LocalPosition:
      node.SetLocalPosition(v);
      break;
    case NodeProperty::LocalScale:
      node.SetLocalScale(v);
      break;
    case NodeProperty::Rotation:
      node.SetEulerAngles(v);
      break;
    case NodeProperty::LocalRotation:
    case NodeProperty::LocalEulerAngles:
      node.SetLocalEulerAngles(v);
      break;
  }
}

bool IsRotation(NodeProperty property) {
  return property == NodeProperty::Rotation || property == NodeProperty::LocalRotation ||
         property == NodeProperty::LocalEulerAngles;
}

Vector3 Snap(Vector3 v) {
  return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

// Segment i of a punch or shake path runs from waypoint i - 1 (the start value for i = 0) to
// waypoint i. With growing segments segment i lasts in proportion to i + 1, so the swings slow down
// as they fade; otherwise all last the same. Returns the segment and the progress through it; the
// search starts from `hint`, the segment of the last update, and leaves the result there.
int LocateSegment(int segments, bool growing, float t, int& hint, float& progress) {
  const int n = segments;
  if (!growing) {
    const float x = t * static_cast<float>(n);
    const int i = Mathf::Clamp(static_cast<int>(x), 0, n - 1);
    progress = Mathf::Clamp01(x - static_cast<float>(i));
    return i;
  }
  // Segment i starts at i (i + 1) / (n (n + 1)) of the path; in units of that denominator the
  // bounds are whole numbers, exact in a float for any vibrato a game uses.
  auto start = [](int i) { return static_cast<float>(i) * static_cast<float>(i + 1); };
  const float x = t * start(n);
  int i = Mathf::Clamp(hint, 0, n - 1);
  while (i > 0 && start(i) > x) {
    --i;
  }
  while (i < n - 1 && start(i + 1) <= x) {
    ++i;
  }
  hint = i;
  progress = Mathf::Clamp01((x - start(i)) / (2.0f * static_cast<float>(i + 1)));
  return i;
}

}  // namespace

TweenManager::TweenManager(int initialCapacity) {
  const int chunks = initialCapacity <= 0 ? 1 : (initialCapacity + CHUNK_SIZE - 1) / CHUNK_SIZE;
  for (int i = 0; i < chunks; ++i) {
    Grow();
  }
  _previous = g_current;
  g_current = this;
}

TweenManager::~TweenManager() {
  // Unlink from the chain of managers, wherever this one sits in it.
  if (g_current == this) {
    g_current = _previous;
  } else {
    for (TweenManager* m = g_current; m; m = m->_previous) {
      if (m->_previous == this) {
        m->_previous = _previous;
        break;
      }
    }
  }
}

TweenManager& TweenManager::Current() {
  KEL_ASSERT(g_current, "no TweenManager exists: the world creates one");
  return *g_current;
}

TweenManager* TweenManager::Find() {
  return g_current;
}

void TweenManager::Grow() {
  const auto base = static_cast<uint32_t>(Capacity());
  _chunks.push_back(std::make_unique<Chunk>());
  Record* records = _chunks.back()->Records;
  // Thread the new records onto the free list so that the lowest index comes out first.
  for (int i = CHUNK_SIZE - 1; i >= 0; --i) {
    records[i].NextFree = _freeHead;
    _freeHead = base + static_cast<uint32_t>(i);
  }
  _active.reserve(static_cast<size_t>(Capacity()));
}

TweenManager::Allocation TweenManager::Allocate(Kind kind, float duration) {
  if (_freeHead == NO_RECORD) Grow();
  const uint32_t index = _freeHead;
  Hot& h = HotAt(index);
  Record& r = At(index);
  _freeHead = r.NextFree;

  // Reset every setting; the generation, the callbacks (already empty) and the curve's storage stay.
  h.Elapsed = 0;
  h.Duration = duration > 0 ? duration : 0;
  h.InverseDuration = h.Duration > 0 ? 1.0f / h.Duration : 0.0f;
  h.Loop = 0;
  h.Loops = 1;
  std::fill(std::begin(h.From), std::end(h.From), 0.0f);  // the lanes a value type leaves unused stay 0
  std::fill(std::begin(h.To), std::end(h.To), 0.0f);
  h.Status = Status::Alive;
  h.Kind = kind;
  h.Ease = DEFAULT_EASE;
  h.LoopType = LoopType::Restart;
  h.Components = 0;
  h.Flags = 0;
  r.NextFree = NO_RECORD;
  r.Property = NodeProperty::Position;
  r.Axes = static_cast<uint8_t>(Axis::All);
  r.FadeOut = true;
  r.Delay = 0;
  r.DelayElapsed = 0;
  r.Id = {};
  r.TargetKey = nullptr;
  r.TargetHandle = {};
  r.Owner = {};
  r.Applied = 0;
  r.Segments = 0;
  r.SegmentHint = 0;
  r.Shake.Index = -1;

  _active.push_back(index);
  ++_activeCount;
  return {h, r, Tween(index, r.Generation)};
}

TweenManager::Allocation TweenManager::AllocateNode(Kind kind, Node& node, NodeProperty property,
                                                    float duration) {
  Allocation a = Allocate(kind, duration);
  a.Record.Property = property;
  a.Record.Owner = node.GetSceneObject().Handle();
  a.Record.TargetKey = &node;
  RefreshGuard(a.Hot, a.Record);
  return a;
}

void TweenManager::Release(uint32_t index) {
  Record& r = At(index);
  r.Getter.Reset();
  r.Setter.Reset();
  r.OnComplete.Reset();
  HotAt(index).Status = Status::Free;
  r.NextFree = _freeHead;
  _freeHead = index;
}

TweenManager::Slot TweenManager::Resolve(Tween tween) {
  if (tween._generation == 0 || tween._index >= static_cast<uint32_t>(Capacity())) return {};
  Hot& h = HotAt(tween._index);
  Record& r = At(tween._index);
  if (h.Status != Status::Alive || r.Generation != tween._generation) return {};
  return {&h, &r};
}

TweenManager::Slot TweenManager::Resolve(Tween tween) const {
  return const_cast<TweenManager*>(this)->Resolve(tween);
}

Tween TweenManager::NodeTo(Node& node, NodeProperty property, Vector3 endValue, float duration, Axis axes) {
  auto [h, r, handle] = AllocateNode(Kind::NodeVector, node, property, duration);
  r.Axes = static_cast<uint8_t>(axes);
  Pack(endValue, h.To);
  return handle;
}

Tween TweenManager::NodeRotateTo(Node& node, NodeProperty property, Quaternion endValue, float duration) {
  const NodeProperty p =
      property == NodeProperty::Rotation ? NodeProperty::Rotation : NodeProperty::LocalRotation;
  auto [h, r, handle] = AllocateNode(Kind::NodeRotation, node, p, duration);
  r.ToRotation = endValue.Normalized();
  return handle;
}

Tween TweenManager::NodeRotateBy(Node& node, Vector3 eulerDelta, float duration, Space space) {
  const NodeProperty p = space == Space::World ? NodeProperty::Rotation : NodeProperty::LocalRotation;
  auto [h, r, handle] = AllocateNode(Kind::NodeRotateBy, node, p, duration);
  Pack(eulerDelta, h.To);
  return handle;
}

Tween TweenManager::Punch(Node& node, NodeProperty property, Vector3 punch, float duration, int vibrato,
                          float elasticity) {
  auto [h, r, handle] = AllocateNode(Kind::Punch, node, property, duration);
  Pack(punch, h.To);
  r.Vibrato = vibrato;
  r.Elasticity = elasticity < 0 ? 0 : elasticity;
  const int n = static_cast<int>(static_cast<float>(vibrato) * h.Duration);
  r.Segments = n < 2 ? 2 : n;
  return handle;
}

Tween TweenManager::Shake(Node& node, NodeProperty property, float duration, Vector3 strength, int vibrato,
                          float randomness, bool fadeOut) {
  auto [h, r, handle] = AllocateNode(Kind::Shake, node, property, duration);
  Pack(strength, h.To);
  r.Vibrato = vibrato;
  r.Randomness = randomness;
  r.FadeOut = fadeOut;
  const int n = static_cast<int>(static_cast<float>(vibrato) * h.Duration);
  r.Segments = n < 2 ? 2 : n;
  // One draw from the engine's source per shake; the path itself is replayed from this seed.
  RandomSource& source = _random ? *_random : Random::Source();
  r.Seed = (static_cast<uint64_t>(source.NextU32()) << 32) | source.NextU32();
  return handle;
}

// The helpers of a step are forced inline: they run for every tween every frame.

[[gnu::always_inline]] inline float TweenManager::LoopProgress(const Hot& h) {
  // Multiplied, not divided; the end of the loop is exact all the same.
  float t = h.Elapsed < h.Duration ? Mathf::Clamp01(h.Elapsed * h.InverseDuration) : 1.0f;
  if (h.LoopType == LoopType::Yoyo && (h.Loop & 1) != 0) t = 1.0f - t;
  return t;
}

[[gnu::always_inline]] inline float TweenManager::Fraction(const Hot& h, float eased) {
  return h.LoopType == LoopType::Incremental ? static_cast<float>(h.Loop) + eased : eased;
}

[[gnu::always_inline]] inline float TweenManager::EaseOf(const Hot& h, const Record& r, float t) {
  return (h.Flags & CURVE) != 0 ? r.Curve.Evaluate(t) : EvaluateEase(h.Ease, t);
}

[[gnu::always_inline]] inline void TweenManager::WriteValue(const Hot& h, Record& r, float f) {
  // All four lanes at once (the unused ones are 0); the ends are hit exactly, whatever
  // a + (b - a) * f rounds to.
  float v[4];
  if (f == 0.0f || f == 1.0f) {
    std::memcpy(v, f == 0.0f ? h.From : h.To, sizeof v);
  } else {
    for (int c = 0; c < 4; ++c) {
      v[c] = h.From[c] + (h.To[c] - h.From[c]) * f;
    }
  }
  if ((h.Flags & SNAPPING) != 0) {
    for (float& x : v) {
      x = std::round(x);
    }
  }
  r.Setter(v);
}

// The same as Advance for the tweens Update picks: no guard, start or loop end to see to.
[[gnu::always_inline]] inline void TweenManager::StepRunningValue(Hot& h, Record& r, float step) {
  h.Elapsed += step;
  try {
    WriteValue(h, r, Fraction(h, EaseOf(h, r, LoopProgress(h))));
  } catch (...) {
    LogCaught("unknown exception in a tween");
    if (h.Status == Status::Alive) MarkEnded(h, r);
  }
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  KEL_ASSERT(!_updating, "TweenManager::Update is not reentrant");
  _updating = true;
  const size_t count = _active.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = _active[i];
    Hot& h = HotAt(index);
    if (h.Status == Status::Alive) {
      const float step = (h.Flags & UNSCALED) != 0 ? unscaledDeltaTime : deltaTime;
      // Most tweens, most frames: a running value tween with nothing to guard, inside its loop.
      if (h.Kind == Kind::Value && (h.Flags & (STARTED | GUARDED)) == STARTED &&
          h.Elapsed + step < h.Duration) {
        StepRunningValue(h, At(index), step);
      } else {
        Advance(h, At(index), step);
      }
    }
    if (h.Status == Status::Alive) {
      _active[kept++] = index;
    } else {
      Release(index);
    }
  }
  // Tweens created by callbacks during the pass wait for the next one.
  for (size_t i = count; i < _active.size(); ++i) {
    _active[kept++] = _active[i];
  }
  _active.resize(kept);
  _updating = false;
}

bool TweenManager::TargetsAlive(const Record& r) const {
  Node* node = nullptr;
  return TargetsAlive(r, node);
}

bool TweenManager::TargetsAlive(const Record& r, Node*& node) const {
  if (r.TargetHandle.Index != 0 && !Object::Find(r.TargetHandle)) return false;
  node = NodeOf(r);
  return r.Owner.Index == 0 || node != nullptr;
}

Node* TweenManager::NodeOf(const Record& r) const {
  if (r.Owner.Index == 0) return nullptr;
  Object* o = Object::Find(r.Owner);
  return o ? &static_cast<SceneObject*>(o)->GetNode() : nullptr;
}

void TweenManager::Advance(Hot& h, Record& r, float step) {
  try {
    Node* node = nullptr;
    if (!TargetsAlive(r, node)) {
      MarkEnded(h, r);
      return;
    }
    if (r.DelayElapsed < r.Delay) {
      r.DelayElapsed += step;
      if (r.DelayElapsed < r.Delay) return;
      step = r.DelayElapsed - r.Delay;  // the rest of the frame goes to the tween
    }
    if ((h.Flags & STARTED) == 0) Startup(h, r, node);

    bool finished = false;
    if (h.Duration <= 0) {
      h.Loop = h.Loops < 0 ? 0 : h.Loops - 1;
      h.Elapsed = 0;
      finished = true;
    } else {
      h.Elapsed += step;
      if (h.Elapsed >= h.Duration) {
        const int passed = static_cast<int>(h.Elapsed / h.Duration);
        const int remaining = h.Loops < 0 ? passed : h.Loops - 1 - h.Loop;
        if (passed > remaining) {
          h.Loop += remaining;
          h.Elapsed = h.Duration;
          finished = true;
        } else {
          h.Loop += passed;
          h.Elapsed -= static_cast<float>(passed) * h.Duration;
        }
      }
    }
    Apply(h, r, node);
    if (finished) End(h, r, true);
  } catch (...) {
    LogCaught("unknown exception in a tween");
    if (h.Status == Status::Alive) MarkEnded(h, r);
  }
}

void TweenManager::Startup(Hot& h, Record& r, Node* node) {
  h.Flags |= STARTED;
  switch (h.Kind) {
    case Kind::Value:
      r.Getter(h.From);
      break;
    case Kind::NodeVector:
      Pack(Read(*node, r.Property), h.From);
      break;
    case Kind::NodeRotation: {
      r.FromRotation = r.Property == NodeProperty::Rotation ? node->Rotation() : node->LocalRotation();
      // The arc between the two rotations is fixed, so the slerp's acos is taken once, here.
      float d = Quaternion::Dot(r.FromRotation, r.ToRotation);
      if (d < 0) {
        r.ToRotation = {-r.ToRotation.x, -r.ToRotation.y, -r.ToRotation.z,
                        -r.ToRotation.w};  // the shorter way
        d = -d;
      }
      r.Arc = d > 0.9995f ? 0.0f : std::acos(d);
      r.InverseSin = r.Arc > 0 ? 1.0f / std::sin(r.Arc) : 0.0f;
      break;
    }
    case Kind::NodeRotateBy:
      r.Applied = 0;
      break;
    case Kind::Punch:
    case Kind::Shake:
      Pack(Read(*node, r.Property), h.From);
      r.FromRotation = node->LocalRotation();
      break;
  }
}

void TweenManager::Apply(Hot& h, Record& r, Node* node) {
  const float t = LoopProgress(h);
  const float eased = EaseOf(h, r, t);
  const float f = Fraction(h, eased);
  const bool snapping = (h.Flags & SNAPPING) != 0;

  switch (h.Kind) {
    case Kind::Value:
      WriteValue(h, r, f);
      break;
    case Kind::NodeVector: {
      Vector3 v = r.Axes == static_cast<uint8_t>(Axis::All) ? Vector3{} : Read(*node, r.Property);
      for (int c = 0; c < 3; ++c) {
        if ((r.Axes & (1u << c)) == 0) continue;
        v[c] = LerpExact(h.From[c], h.To[c], f);
        if (snapping) v[c] = std::round(v[c]);
      }
      Write(*node, r.Property, v);
      break;
    }
    case Kind::NodeRotation: {
      // Incremental loops make no sense for an absolute rotation; they play like Restart.
      Quaternion q = r.FromRotation;
      if (eased == 1.0f) {
        q = r.ToRotation;
      } else if (eased != 0.0f) {
        const Quaternion& a = r.FromRotation;
        const Quaternion& b = r.ToRotation;
        float wa = 1.0f - eased, wb = eased;
        if (r.Arc > 0) {
          wa = std::sin(wa * r.Arc) * r.InverseSin;
          wb = std::sin(wb * r.Arc) * r.InverseSin;
        }
        // Setting the rotation normalizes it, which also finishes the linear case.
        q = {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
      }
      if (r.Property == NodeProperty::Rotation) {
        node->SetRotation(q);
      } else {
        node->SetLocalRotation(q);
      }
      break;
    }
    case Kind::NodeRotateBy: {
      const Vector3 delta = Unpack<Vector3>(h.To);
      const Quaternion step =
          Quaternion::Euler(delta * f) * Quaternion::Inverse(Quaternion::Euler(delta * r.Applied));
      if (r.Property == NodeProperty::Rotation) {
        node->SetRotation(step * node->Rotation());
      } else {
        // Self space: take back the part applied so far and apply the new total, on the node's side.
        const Quaternion local = node->LocalRotation() *
                                 Quaternion::Inverse(Quaternion::Euler(delta * r.Applied)) *
                                 Quaternion::Euler(delta * f);
        node->SetLocalRotation(local);
      }
      r.Applied = f;
      break;
    }
    case Kind::Punch:
    case Kind::Shake: {
      Vector3 offset = PathOffset(h, r, t);
      const Vector3 base = Unpack<Vector3>(h.From);
      if (offset == Vector3{} && IsRotation(r.Property)) {
        node->SetLocalRotation(r.FromRotation);  // back exactly where it began
        break;
      }
      Vector3 v = base + offset;
      if (snapping) v = Snap(v);
      Write(*node, r.Property, v);
      break;
    }
  }
}

Vector3 TweenManager::PathOffset(const Hot& h, Record& r, float t) const {
  const int n = r.Segments;
  float progress = 0;
  const bool growing = h.Kind == Kind::Punch || r.FadeOut;
  const int i = LocateSegment(n, growing, t, r.SegmentHint, progress);
  Vector3 from, to;
  if (h.Kind == Kind::Punch) {
    // Waypoint k: the punch, then alternating back-swings (scaled by the elasticity) and swings,
    // shrinking linearly; the last one is the start value.
    const Vector3 punch = Unpack<Vector3>(h.To);
    auto waypoint = [&](int k) -> Vector3 {
      if (k < 0 || k >= n - 1) return {};
      if (k == 0) return punch;
      const float remaining = 1.0f - static_cast<float>(k) / static_cast<float>(n);
      if (k % 2 != 0) return punch * -std::fmin(1.0f, remaining * r.Elasticity);
      return punch * remaining;
    };
    from = waypoint(i - 1);
    to = waypoint(i);
  } else {
    ShakeSegment(h, r, i, from, to);
  }
  const float e = EaseOf(h, r, progress);
  if (e == 1.0f) return to;
  return from + (to - from) * e;
}

void TweenManager::ShakeSegment(const Hot& h, Record& r, int segment, Vector3& from, Vector3& to) const {
  ShakeCursor& c = r.Shake;
  const int n = r.Segments;
  if (c.Index < 0 || segment < c.Index) {
    c.Random.Seed(r.Seed);
    c.Index = -1;
    c.Angle = c.Random.Range(0.0f, 360.0f);
    c.Current = {};
  }
  const Vector3 strength = Unpack<Vector3>(h.To);
  while (c.Index < segment) {
    ++c.Index;
    if (c.Index > 0) c.Angle = c.Angle - 180.0f + c.Random.Range(-r.Randomness, r.Randomness);
    const Quaternion tilt = Quaternion::AngleAxis(c.Random.Range(-r.Randomness, r.Randomness), Vector3::Up());
    const float a = c.Angle * Mathf::DEG_TO_RAD;
    const Vector3 direction = tilt * Vector3{std::cos(a), std::sin(a), 0.0f};
    const float fade = r.FadeOut ? 1.0f - static_cast<float>(c.Index) / static_cast<float>(n) : 1.0f;
    c.Previous = c.Current;
    c.Current = Vector3::Scale(direction, strength) * fade;
  }
  from = segment == 0 ? Vector3{} : c.Previous;
  to = segment >= n - 1 ? Vector3{} : c.Current;
}

void TweenManager::MarkEnded(Hot& h, Record& r) {
  h.Status = Status::Ended;
  if (++r.Generation == 0) r.Generation = 1;
  --_activeCount;
}

void TweenManager::End(Hot& h, Record& r, bool complete) {
  if (h.Status != Status::Alive) return;
  if (complete && !TargetsAlive(r)) complete = false;
  MarkEnded(h, r);
  if (!complete || !r.OnComplete) return;
  // The record stays out of the free list until the sweep, so the callback runs in place even if
  // it creates or kills tweens.
  try {
    r.OnComplete();
  } catch (...) {
    LogCaught("unknown exception in a tween's completion callback");
  }
}

void TweenManager::Kill(Tween tween, bool complete) {
  const Slot s = Resolve(tween);
  if (!s) return;
  Hot& h = *s.Hot;
  Record& r = *s.Record;
  Node* node = nullptr;
  if (!complete || !TargetsAlive(r, node)) {
    MarkEnded(h, r);
    return;
  }
  try {
    if ((h.Flags & STARTED) == 0) Startup(h, r, node);
    // The end of the last loop; a tween that loops forever ends at the end of its current loop.
    if (h.Loops > 0) h.Loop = h.Loops - 1;
    h.Elapsed = h.Duration;
    Apply(h, r, node);
  } catch (...) {
    LogCaught("unknown exception in a tween");
  }
  End(h, r, true);
}

int TweenManager::Kill(const void* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  const size_t count = _active.size();  // tweens started by callbacks on the way are kept
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = _active[i];
    if (HotAt(index).Status == Status::Alive && At(index).TargetKey == target) {
      Kill(Tween(index, At(index).Generation), complete);
      ++killed;
    }
  }
  return killed;
}

int TweenManager::KillById(TweenId id, bool complete) {
  if (!id.IsSet()) return 0;
  int killed = 0;
  const size_t count = _active.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = _active[i];
    if (HotAt(index).Status == Status::Alive && At(index).Id == id) {
      Kill(Tween(index, At(index).Generation), complete);
      ++killed;
    }
  }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  const size_t count = _active.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = _active[i];
    if (HotAt(index).Status == Status::Alive) {
      Kill(Tween(index, At(index).Generation), complete);
      ++killed;
    }
  }
  return killed;
}

bool TweenManager::IsActive(Tween tween) const {
  return static_cast<bool>(Resolve(tween));
}

bool TweenManager::IsPlaying(Tween tween) const {
  const Slot s = Resolve(tween);
  return s && ((s.Hot->Flags & STARTED) != 0 || s.Record->DelayElapsed >= s.Record->Delay);
}

bool TweenManager::IsTweening(const void* target) const {
  if (!target) return false;
  for (const uint32_t index : _active) {
    if (HotAt(index).Status == Status::Alive && At(index).TargetKey == target) return true;
  }
  return false;
}

bool TweenManager::IsTweeningId(TweenId id) const {
  if (!id.IsSet()) return false;
  for (const uint32_t index : _active) {
    if (HotAt(index).Status == Status::Alive && At(index).Id == id) return true;
  }
  return false;
}

bool TweenManager::KeepWaiting(void*, uint64_t data) {
  const TweenManager* m = Find();
  return m && m->IsActive(Tween(static_cast<uint32_t>(data >> 32), static_cast<uint32_t>(data)));
}

}  // namespace Engine
