/*
 * Records the object's recent positions and draws them as a ribbon that can change width and
 * colour along its length. Each LateUpdate ages the points, drops expired ones and may add the
 * current position; PopulateDrawList then builds two vertices per point and two triangles per
 * segment. Points stay ordered oldest first, which both expiry and drawing depend on.
 */
#include "platform/render/TouchTrail.h"

#include <algorithm>

#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

namespace {

// At this limit a trail needs 8192 vertices and 24570 indices.
constexpr int MAX_POINTS_LIMIT = 4096;

}  // namespace

void TouchTrail::Awake() {
  Reserve();
}

// Runs on every Advance too, so a changed MaxPoints is clamped and given room before use. The
// minimum of 2 is the fewest points that form a segment.
void TouchTrail::Reserve() {
  MaxPoints = std::clamp(MaxPoints, 2, MAX_POINTS_LIMIT);
  const auto count = static_cast<size_t>(MaxPoints);
  if (_points.capacity() < count) _points.reserve(count);
  if (_vertices.capacity() < count * 2) _vertices.reserve(count * 2);
  if (_indices.capacity() < (count - 1) * 6) _indices.reserve((count - 1) * 6);
}

void TouchTrail::Advance(float deltaTime) {
  Reserve();
  for (TrailPoint& p : _points)
    p.Age += deltaTime;
  // Ages never increase from front to back, so the expired points form a prefix and the search can
  // stop at the first living one.
  const auto alive =
      std::find_if(_points.begin(), _points.end(), [this](const TrailPoint& p) { return p.Age < Lifetime; });
  _points.erase(_points.begin(), alive);
  if (!Emitting) return;
  const Vector3 at = GetNode().Position();
  // Measured from the last stored point, not the last frame, so slow movement adds up until it
  // earns a new point.
  if (!_points.empty() && Vector3::Distance(_points.back().Position, at) < MinVertexDistance) {
    _points.back().Age = 0;  // the head stays fresh while the finger rests
    return;
  }
  if (static_cast<int>(_points.size()) >= MaxPoints) _points.erase(_points.begin());
  _points.push_back({at, 0});
}

void TouchTrail::LateUpdate() {
  Advance(UnscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime());
}

void TouchTrail::PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const {
  const size_t n = _points.size();
  // One point has no direction, and the share below would divide by zero.
  if (n < 2) return;
  _vertices.clear();
  _indices.clear();
  const Engine::Color tint = Color.WithAlpha(Color.a * context.Alpha);
  for (size_t i = 0; i < n; ++i) {
    // Head is the newest point; the share runs from 0 there to 1 at the oldest.
    const float share = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
    const Vector3 before = _points[i == 0 ? 0 : i - 1].Position;
    const Vector3 after = _points[i + 1 == n ? i : i + 1].Position;
    Vector2 along{after.x - before.x, after.y - before.y};
    // Neighbours at the same spot give no direction, so a fixed one avoids dividing by zero.
    along = along.Magnitude() > 0 ? along / along.Magnitude() : Vector2{1, 0};
    const float factor = WidthOverLength.Keys.empty() ? 1 : WidthOverLength.Evaluate(share);
    const Vector2 side = Vector2{-along.y, along.x} * (Width * factor * 0.5f);
    const Vector2 at{_points[i].Position.x, _points[i].Position.y};
    const Engine::Color c = ColorOverLength.Lerp(share) * tint;
    _vertices.push_back({at + side, {share, 0}, c});
    _vertices.push_back({at - side, {share, 1}, c});
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    // The first segment uses vertices 0 to 3 as triangles 0, 1, 3 and 0, 3, 2, sharing the
    // diagonal.
    _indices.insert(_indices.end(), {a, b, d, a, d, c});
  }
  list.AddTriangles(_vertices.data(), static_cast<uint32_t>(_vertices.size()), _indices.data(),
                    static_cast<uint32_t>(_indices.size()), DrawTexture{}, DrawShading::Sprite, {},
                    context.Clip);
}

void TouchTrail::RegisterType() {
  TypeRegistry::Instance()
      .Component<TouchTrail>("TouchTrail")
      .Field("color", &TouchTrail::Color)
      .Field("Lifetime", &TouchTrail::Lifetime)
      .Field("Width", &TouchTrail::Width)
      .Field("WidthOverLength", &TouchTrail::WidthOverLength)
      .Field("ColorOverLength", &TouchTrail::ColorOverLength)
      .Field("MinVertexDistance", &TouchTrail::MinVertexDistance)
      .Field("MaxPoints", &TouchTrail::MaxPoints)
      .Field("Emitting", &TouchTrail::Emitting)
      .Field("UnscaledTime", &TouchTrail::UnscaledTime);
}

}  // namespace Engine
