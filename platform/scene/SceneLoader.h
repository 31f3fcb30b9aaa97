#pragma once
// Reads scene and template files: a tree of scene objects with their components.
//
//   {"objects": [{"id": 1, "name": "Root", "tag": "Player", "active": true,
//                 "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                 "components": [{"id": 2, "type": "Spinner", "enabled": true,
//                                 "fields": {"speed": 3, "target": {"ref": 3}}}],
//                 "children": [{"id": 3, "name": "Child"}]}]}
//
// An object entry with "model": "models/patient.glb" gets that model's node hierarchy as its first
// children (Model.h); references reach those nodes by a path below an object of the file:
// {"ref": 1, "path": "Armature/Hips/Neck"}.
//
// Ids are local to the file. Errors name the file, the object and the field; what can be read is
// kept and the rest of the file loads.

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class Scene;
class SceneObject;

namespace SceneLoader {

// Adds the file's top-level objects to `scene` and returns them. In a live scene their creation
// and enable steps run once every object and reference of the file is in place.
std::vector<SceneObject*> LoadFile(const std::filesystem::path& file, Scene& scene);
// The same from text; `fileName` is used in messages.
std::vector<SceneObject*> LoadText(const std::string& text, const std::string& fileName, Scene& scene);

}  // namespace SceneLoader
}  // namespace Engine
