#pragma once
// Blend shapes are set in level data by index into a model's shapes; a wrong index would do nothing
// without a word, so the components that use them check their indexes once and say which is wrong.

#include <string_view>

#include "platform/object/Component.h"
#include "platform/render/Renderer.h"

// Whether `index` is one of the mesh's blend shapes. When not, logs one error naming the component's
// object, its field and the shapes the mesh has.
bool CheckBlendShapeIndex(const Engine::SkinnedMeshRenderer& mesh, int index, const Engine::Component& user,
                          std::string_view field);
