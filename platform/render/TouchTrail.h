#pragma once
// A ribbon along the recent path of its object (a finger, a swipe): the object's world position is
// sampled after every frame's updates, points older than Lifetime fall off the tail, and the
// ribbon is drawn as a strip whose width and colour follow the length from head (0) to tail (1).
// Drawn on interface canvases in the canvas's pixel space (x and y of the points).

#include <span>
#include <vector>

#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"
#include "platform/render/ValueRanges.h"
#include "platform/ui/Image.h"

namespace Engine {

struct TrailPoint {
  Vector3 Position;  // world
  float Age = 0;     // seconds
};

class TouchTrail final : public Graphic {
 public:
  float Lifetime = 0.3f;        // seconds a point stays
  float Width = 20;             // units at a width factor of 1
  Curve WidthOverLength;        // width factor from head (0) to tail (1); no keys: 1
  ColorRange ColorOverLength;   // multiplied into the graphic's colour, head to tail
  float MinVertexDistance = 2;  // units the object must move before a new point is taken
  int MaxPoints = 64;           // the oldest point goes when a new one would exceed this
  bool Emitting = true;         // false: no new points, the old ones still age away
  bool UnscaledTime = false;

  // Forgets every point, so the next one starts a new ribbon.
  void Clear() { _points.clear(); }
  // Ages the points by `deltaTime` seconds and takes the object's position as the newest point.
  void Advance(float deltaTime);
  std::span<const TrailPoint> Points() const { return _points; }  // oldest first

  void PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const override;

  static void RegisterType();

 protected:
  void Awake() override;
  void OnEnable() override { Clear(); }
  void LateUpdate() override;

 private:
  void Reserve();

  std::vector<TrailPoint> _points;            // capacity MaxPoints, kept
  mutable std::vector<DrawVertex> _vertices;  // scratch for the strip, kept between frames
  mutable std::vector<uint32_t> _indices;
};

}  // namespace Engine
