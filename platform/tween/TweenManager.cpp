#include "platform/tween/TweenManager.h"

#include <cassert>
#include <cmath>
#include <exception>

#include "platform/math/Mathf.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

TweenManager* g_current = nullptr;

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
  assert(g_current && "no TweenManager exists: the world creates one");
  return *g_current;
}

TweenManager* TweenManager::Find() {
  return g_current;
}

void TweenManager::Grow() {
  const auto base = static_cast<uint32_t>(Capacity());
  _chunks.push_back(std::make_unique<Record[]>(CHUNK_SIZE));
  Record* chunk = _chunks.back().get();
  // Thread the new records onto the free list so that the lowest index comes out first.
  for (int i = CHUNK_SIZE - 1; i >= 0; --i) {
    chunk[i].nextFree = _freeHead;
    _freeHead = base + static_cast<uint32_t>(i);
  }
  _active.reserve(static_cast<size_t>(Capacity()));
}

TweenManager::Allocation TweenManager::Allocate(Kind kind, float duration) {
  if (_freeHead == NO_RECORD) Grow();
  const uint32_t index = _freeHead;
  Record& r = At(index);
  _freeHead = r.nextFree;

  // Reset every setting; the generation, the callbacks (already empty) and the curve's storage stay.
  r.nextFree = NO_RECORD;
  r.status = Status::Alive;
  r.kind = kind;
  r.property = NodeProperty::Position;
  r.axes = static_cast<uint8_t>(Axis::All);
  r.components = 0;
  r.ease = DEFAULT_EASE;
  r.useCurve = false;
  r.loopType = LoopType::Restart;
  r.unscaled = false;
  r.snapping = false;
  r.fadeOut = true;
  r.started = false;
  r.loops = 1;
  r.delay = 0;
  r.duration = duration > 0 ? duration : 0;
  r.delayElapsed = 0;
  r.elapsed = 0;
  r.loop = 0;
  r.id = {};
  r.targetKey = nullptr;
  r.targetHandle = {};
  r.owner = {};
  r.applied = 0;
  r.segments = 0;
  r.segmentHint = 0;
  r.shake.index = -1;

  _active.push_back(index);
  ++_activeCount;
  return {r, Tween(index, r.generation)};
}

TweenManager::Allocation TweenManager::AllocateNode(Kind kind, Node& node, NodeProperty property,
                                                    float duration) {
  Allocation a = Allocate(kind, duration);
  a.record.property = property;
  a.record.owner = node.GetSceneObject().Handle();
  a.record.targetKey = &node;
  return a;
}

void TweenManager::Release(uint32_t index) {
  Record& r = At(index);
  r.getter.Reset();
  r.setter.Reset();
  r.onComplete.Reset();
  r.status = Status::Free;
  r.nextFree = _freeHead;
  _freeHead = index;
}

TweenManager::Record* TweenManager::Resolve(Tween tween) {
  if (tween._generation == 0 || tween._index >= static_cast<uint32_t>(Capacity())) return nullptr;
  Record& r = At(tween._index);
  return r.status == Status::Alive && r.generation == tween._generation ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Resolve(Tween tween) const {
  return const_cast<TweenManager*>(this)->Resolve(tween);
}

Tween TweenManager::NodeTo(Node& node, NodeProperty property, Vector3 endValue, float duration, Axis axes) {
  auto [r, handle] = AllocateNode(Kind::NodeVector, node, property, duration);
  r.axes = static_cast<uint8_t>(axes);
  Pack(endValue, r.to);
  return handle;
}

Tween TweenManager::NodeRotateTo(Node& node, NodeProperty property, Quaternion endValue, float duration) {
  const NodeProperty p =
      property == NodeProperty::Rotation ? NodeProperty::Rotation : NodeProperty::LocalRotation;
  auto [r, handle] = AllocateNode(Kind::NodeRotation, node, p, duration);
  r.toRotation = endValue.Normalized();
  return handle;
}

Tween TweenManager::NodeRotateBy(Node& node, Vector3 eulerDelta, float duration, Space space) {
  const NodeProperty p = space == Space::World ? NodeProperty::Rotation : NodeProperty::LocalRotation;
  auto [r, handle] = AllocateNode(Kind::NodeRotateBy, node, p, duration);
  Pack(eulerDelta, r.to);
  return handle;
}

Tween TweenManager::Punch(Node& node, NodeProperty property, Vector3 punch, float duration, int vibrato,
                          float elasticity) {
  auto [r, handle] = AllocateNode(Kind::Punch, node, property, duration);
  Pack(punch, r.to);
  r.vibrato = vibrato;
  r.elasticity = elasticity < 0 ? 0 : elasticity;
  const int n = static_cast<int>(static_cast<float>(vibrato) * r.duration);
  r.segments = n < 2 ? 2 : n;
  return handle;
}

Tween TweenManager::Shake(Node& node, NodeProperty property, float duration, Vector3 strength, int vibrato,
                          float randomness, bool fadeOut) {
  auto [r, handle] = AllocateNode(Kind::Shake, node, property, duration);
  Pack(strength, r.to);
  r.vibrato = vibrato;
  r.randomness = randomness;
  r.fadeOut = fadeOut;
  const int n = static_cast<int>(static_cast<float>(vibrato) * r.duration);
  r.segments = n < 2 ? 2 : n;
  // One draw from the engine's source per shake; the path itself is replayed from this seed.
  RandomSource& source = _random ? *_random : Random::Source();
  r.seed = (static_cast<uint64_t>(source.NextU32()) << 32) | source.NextU32();
  return handle;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  assert(!_updating && "TweenManager::Update is not reentrant");
  _updating = true;
  const size_t count = _active.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = _active[i];
    Record& r = At(index);
    if (r.status == Status::Alive) Advance(r, r.unscaled ? unscaledDeltaTime : deltaTime);
    if (r.status == Status::Alive) {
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
  if (r.targetHandle.index != 0 && !Object::Find(r.targetHandle)) return false;
  if (r.owner.index != 0 && !Object::Find(r.owner)) return false;
  return true;
}

Node* TweenManager::NodeOf(const Record& r) const {
  if (r.owner.index == 0) return nullptr;
  Object* o = Object::Find(r.owner);
  return o ? &static_cast<SceneObject*>(o)->GetNode() : nullptr;
}

void TweenManager::Advance(Record& r, float step) {
  try {
    if (!TargetsAlive(r)) {
      MarkEnded(r);
      return;
    }
    if (r.delayElapsed < r.delay) {
      r.delayElapsed += step;
      if (r.delayElapsed < r.delay) return;
      step = r.delayElapsed - r.delay;  // the rest of the frame goes to the tween
    }
    Node* node = NodeOf(r);
    if (!r.started) Startup(r, node);

    bool finished = false;
    if (r.duration <= 0) {
      r.loop = r.loops < 0 ? 0 : r.loops - 1;
      r.elapsed = 0;
      finished = true;
    } else {
      r.elapsed += step;
      if (r.elapsed >= r.duration) {
        const int passed = static_cast<int>(r.elapsed / r.duration);
        const int remaining = r.loops < 0 ? passed : r.loops - 1 - r.loop;
        if (passed > remaining) {
          r.loop += remaining;
          r.elapsed = r.duration;
          finished = true;
        } else {
          r.loop += passed;
          r.elapsed -= static_cast<float>(passed) * r.duration;
        }
      }
    }
    Apply(r, node);
    if (finished) End(r, true);
  } catch (const std::exception& e) {
    Log::Exception(e);
    if (r.status == Status::Alive) MarkEnded(r);
  } catch (...) {
    Log::Exception("unknown exception in a tween");
    if (r.status == Status::Alive) MarkEnded(r);
  }
}

void TweenManager::Startup(Record& r, Node* node) {
  r.started = true;
  switch (r.kind) {
    case Kind::Value:
      r.getter(r.from);
      break;
    case Kind::NodeVector:
      Pack(Read(*node, r.property), r.from);
      break;
    case Kind::NodeRotation: {
      r.fromRotation = r.property == NodeProperty::Rotation ? node->Rotation() : node->LocalRotation();
      // The arc between the two rotations is fixed, so the slerp's acos is taken once, here.
      float d = Quaternion::Dot(r.fromRotation, r.toRotation);
      if (d < 0) {
        r.toRotation = {-r.toRotation.x, -r.toRotation.y, -r.toRotation.z,
                        -r.toRotation.w};  // the shorter way
        d = -d;
      }
      r.arc = d > 0.9995f ? 0.0f : std::acos(d);
      r.inverseSin = r.arc > 0 ? 1.0f / std::sin(r.arc) : 0.0f;
      break;
    }
    case Kind::NodeRotateBy:
      r.applied = 0;
      break;
    case Kind::Punch:
    case Kind::Shake:
      Pack(Read(*node, r.property), r.from);
      r.fromRotation = node->LocalRotation();
      break;
  }
}

float TweenManager::EaseOf(const Record& r, float t) const {
  return r.useCurve ? r.curve.Evaluate(t) : EvaluateEase(r.ease, t);
}

void TweenManager::Apply(Record& r, Node* node) {
  // Progress through the current loop; a yoyo's odd loops run backwards, ease included.
  float t = r.duration > 0 ? Mathf::Clamp01(r.elapsed / r.duration) : 1.0f;
  if (r.loopType == LoopType::Yoyo && (r.loop & 1) != 0) t = 1.0f - t;
  const float eased = EaseOf(r, t);
  const float loopOffset = r.loopType == LoopType::Incremental ? static_cast<float>(r.loop) : 0.0f;
  const float f = loopOffset + eased;

  switch (r.kind) {
    case Kind::Value: {
      float v[4];
      for (int c = 0; c < r.components; ++c) {
        v[c] = LerpExact(r.from[c], r.to[c], f);
        if (r.snapping) v[c] = std::round(v[c]);
      }
      r.setter(v);
      break;
    }
    case Kind::NodeVector: {
      Vector3 v = r.axes == static_cast<uint8_t>(Axis::All) ? Vector3{} : Read(*node, r.property);
      for (int c = 0; c < 3; ++c) {
        if ((r.axes & (1u << c)) == 0) continue;
        v[c] = LerpExact(r.from[c], r.to[c], f);
        if (r.snapping) v[c] = std::round(v[c]);
      }
      Write(*node, r.property, v);
      break;
    }
    case Kind::NodeRotation: {
      // Incremental loops make no sense for an absolute rotation; they play like Restart.
      Quaternion q = r.fromRotation;
      if (eased == 1.0f) {
        q = r.toRotation;
      } else if (eased != 0.0f) {
        const Quaternion& a = r.fromRotation;
        const Quaternion& b = r.toRotation;
        float wa = 1.0f - eased, wb = eased;
        if (r.arc > 0) {
          wa = std::sin(wa * r.arc) * r.inverseSin;
          wb = std::sin(wb * r.arc) * r.inverseSin;
        }
        // Setting the rotation normalizes it, which also finishes the linear case.
        q = {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
      }
      if (r.property == NodeProperty::Rotation) {
        node->SetRotation(q);
      } else {
        node->SetLocalRotation(q);
      }
      break;
    }
    case Kind::NodeRotateBy: {
      const Vector3 delta = Unpack<Vector3>(r.to);
      const Quaternion step =
          Quaternion::Euler(delta * f) * Quaternion::Inverse(Quaternion::Euler(delta * r.applied));
      if (r.property == NodeProperty::Rotation) {
        node->SetRotation(step * node->Rotation());
      } else {
        // Self space: take back the part applied so far and apply the new total, on the node's side.
        const Quaternion local = node->LocalRotation() *
                                 Quaternion::Inverse(Quaternion::Euler(delta * r.applied)) *
                                 Quaternion::Euler(delta * f);
        node->SetLocalRotation(local);
      }
      r.applied = f;
      break;
    }
    case Kind::Punch:
    case Kind::Shake: {
      Vector3 offset = PathOffset(r, t);
      const Vector3 base = Unpack<Vector3>(r.from);
      if (offset == Vector3{} && IsRotation(r.property)) {
        node->SetLocalRotation(r.fromRotation);  // back exactly where it began
        break;
      }
      Vector3 v = base + offset;
      if (r.snapping) v = Snap(v);
      Write(*node, r.property, v);
      break;
    }
  }
}

Vector3 TweenManager::PathOffset(Record& r, float t) const {
  const int n = r.segments;
  float progress = 0;
  const bool growing = r.kind == Kind::Punch || r.fadeOut;
  const int i = LocateSegment(n, growing, t, r.segmentHint, progress);
  Vector3 from, to;
  if (r.kind == Kind::Punch) {
    // Waypoint k: the punch, then alternating back-swings (scaled by the elasticity) and swings,
    // shrinking linearly; the last one is the start value.
    const Vector3 punch = Unpack<Vector3>(r.to);
    auto waypoint = [&](int k) -> Vector3 {
      if (k < 0 || k >= n - 1) return {};
      if (k == 0) return punch;
      const float remaining = 1.0f - static_cast<float>(k) / static_cast<float>(n);
      if (k % 2 != 0) return punch * -std::fmin(1.0f, remaining * r.elasticity);
      return punch * remaining;
    };
    from = waypoint(i - 1);
    to = waypoint(i);
  } else {
    ShakeSegment(r, i, from, to);
  }
  const float e = EaseOf(r, progress);
  if (e == 1.0f) return to;
  return from + (to - from) * e;
}

void TweenManager::ShakeSegment(Record& r, int segment, Vector3& from, Vector3& to) const {
  ShakeCursor& c = r.shake;
  const int n = r.segments;
  if (c.index < 0 || segment < c.index) {
    c.random.Seed(r.seed);
    c.index = -1;
    c.angle = c.random.Range(0.0f, 360.0f);
    c.current = {};
  }
  const Vector3 strength = Unpack<Vector3>(r.to);
  while (c.index < segment) {
    ++c.index;
    if (c.index > 0) c.angle = c.angle - 180.0f + c.random.Range(-r.randomness, r.randomness);
    const Quaternion tilt = Quaternion::AngleAxis(c.random.Range(-r.randomness, r.randomness), Vector3::Up());
    const float a = c.angle * Mathf::DEG_TO_RAD;
    const Vector3 direction = tilt * Vector3{std::cos(a), std::sin(a), 0.0f};
    const float fade = r.fadeOut ? 1.0f - static_cast<float>(c.index) / static_cast<float>(n) : 1.0f;
    c.previous = c.current;
    c.current = Vector3::Scale(direction, strength) * fade;
  }
  from = segment == 0 ? Vector3{} : c.previous;
  to = segment >= n - 1 ? Vector3{} : c.current;
}

void TweenManager::MarkEnded(Record& r) {
  r.status = Status::Ended;
  if (++r.generation == 0) r.generation = 1;
  --_activeCount;
}

void TweenManager::End(Record& r, bool complete) {
  if (r.status != Status::Alive) return;
  if (complete && !TargetsAlive(r)) complete = false;
  MarkEnded(r);
  if (!complete || !r.onComplete) return;
  // The record stays out of the free list until the sweep, so the callback runs in place even if
  // it creates or kills tweens.
  try {
    r.onComplete();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception("unknown exception in a tween's completion callback");
  }
}

void TweenManager::Kill(Tween tween, bool complete) {
  Record* r = Resolve(tween);
  if (!r) return;
  if (!complete || !TargetsAlive(*r)) {
    MarkEnded(*r);
    return;
  }
  try {
    Node* node = NodeOf(*r);
    if (!r->started) Startup(*r, node);
    // The end of the last loop; a tween that loops forever ends at the end of its current loop.
    if (r->loops > 0) r->loop = r->loops - 1;
    r->elapsed = r->duration;
    Apply(*r, node);
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception("unknown exception in a tween");
  }
  End(*r, true);
}

int TweenManager::Kill(const void* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  const size_t count = _active.size();  // tweens started by callbacks on the way are kept
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = _active[i];
    const Record& r = At(index);
    if (r.status == Status::Alive && r.targetKey == target) {
      Kill(Tween(index, r.generation), complete);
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
    const Record& r = At(index);
    if (r.status == Status::Alive && r.id == id) {
      Kill(Tween(index, r.generation), complete);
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
    const Record& r = At(index);
    if (r.status == Status::Alive) {
      Kill(Tween(index, r.generation), complete);
      ++killed;
    }
  }
  return killed;
}

bool TweenManager::IsActive(Tween tween) const {
  return Resolve(tween) != nullptr;
}

bool TweenManager::IsPlaying(Tween tween) const {
  const Record* r = Resolve(tween);
  return r && (r->started || r->delayElapsed >= r->delay);
}

bool TweenManager::IsTweening(const void* target) const {
  if (!target) return false;
  for (const uint32_t index : _active) {
    const Record& r = At(index);
    if (r.status == Status::Alive && r.targetKey == target) return true;
  }
  return false;
}

bool TweenManager::IsTweeningId(TweenId id) const {
  if (!id.IsSet()) return false;
  for (const uint32_t index : _active) {
    const Record& r = At(index);
    if (r.status == Status::Alive && r.id == id) return true;
  }
  return false;
}

bool TweenManager::KeepWaiting(void*, uint64_t data) {
  const TweenManager* m = Find();
  return m && m->IsActive(Tween(static_cast<uint32_t>(data >> 32), static_cast<uint32_t>(data)));
}

}  // namespace Engine
