#pragma once
// Node helpers shared by the template.

#include "platform/object/Node.h"

namespace Engine {
class Image;
}

namespace KelTemplateNamespace::Extensions {

// Tweens the image's fill amount to value / maxValue, one full fill per second; returns the image.
Engine::Image& ChangeFillAmountSmoothly(Engine::Image& image, float value, float maxValue);

// Clamps one coordinate of the node's world position to [min, max] and keeps the other two.
Engine::Node& ClampPositionX(Engine::Node& node, float min, float max);
Engine::Node& ClampPositionY(Engine::Node& node, float min, float max);
Engine::Node& ClampPositionZ(Engine::Node& node, float min, float max);

}  // namespace KelTemplateNamespace::Extensions
