#pragma once
// What an interface graphic inherits from the objects above it: the product of the fade groups'
// alpha and the intersection of the masks' rectangles. The renderer can take it per graphic, or
// carry it down the tree as it walks, entering each object on the way.
//
// A graphic clipped away entirely (masks that do not overlap) gets alpha 0, since an empty clip
// rectangle would read as "no clipping".

#include "platform/ui/Image.h"

namespace Engine::InterfaceContext {

// The context inside `object`, given the context of the object above it.
GraphicDrawContext Enter(const SceneObject& object, const GraphicDrawContext& above);
// The context a graphic is drawn with: every object from the top of its tree down to its own.
GraphicDrawContext Of(const Graphic& graphic);

}  // namespace Engine::InterfaceContext
