#pragma once
// How animation tracks reach a fade group's alpha. Kept apart from the clip so that the fade group
// is the one place that knows its own storage.

namespace Engine {

class SceneObject;

// The alpha of the fade group on `object`; false when it has none.
bool ReadFadeAlpha(const SceneObject& object, float& alpha);
void WriteFadeAlpha(SceneObject& object, float alpha);

}  // namespace Engine
