#include "core/Extensions.h"

#include "platform/math/Mathf.h"

namespace KelTemplateNamespace::Extensions {

namespace {
Engine::Node& ClampAxis(Engine::Node& node, int axis, float min, float max) {
  Engine::Vector3 p = node.Position();
  p[axis] = Engine::Mathf::Clamp(p[axis], min, max);
  node.SetPosition(p);
  return node;
}
}  // namespace

Engine::Node& ClampPositionX(Engine::Node& node, float min, float max) {
  return ClampAxis(node, 0, min, max);
}
Engine::Node& ClampPositionY(Engine::Node& node, float min, float max) {
  return ClampAxis(node, 1, min, max);
}
Engine::Node& ClampPositionZ(Engine::Node& node, float min, float max) {
  return ClampAxis(node, 2, min, max);
}

}  // namespace KelTemplateNamespace::Extensions
