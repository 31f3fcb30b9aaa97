/*
 * Registers the number range and the colour range with the type registry, each under its name and
 * two fields.
 */
#include "platform/render/ValueRanges.h"

#include "platform/scene/TypeRegistry.h"

namespace Engine {

void RegisterValueRanges() {
  auto& r = TypeRegistry::Instance();
  r.Record<FloatRange>("FloatRange").Field("Min", &FloatRange::Min).Field("Max", &FloatRange::Max);
  r.Record<ColorRange>("ColorRange").Field("From", &ColorRange::From).Field("To", &ColorRange::To);
}

}  // namespace Engine
