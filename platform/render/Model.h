#pragma once
// A glTF 2.0 model file (.glb or .gltf) made into engine assets: its meshes (with skins' bind poses
// and named blend shapes), materials and textures. Read once per content path and kept by the
// resource cache; every instance shares these assets.
//
// Instantiate builds the file's node hierarchy as scene objects: one per node, named after it,
// with its local pose; a node with a mesh gets a MeshRenderer, or a SkinnedMeshRenderer when the
// mesh is skinned or has blend shapes (bones are the joints' objects, the root bone the skin's
// skeleton or else its first joint). Scene files place a model with an object entry's "model" key
// and reach its nodes by path (see SceneLoader.h).

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/Asset.h"

namespace Engine {

class Node;
class SceneObject;

class Model final : public Asset {
 public:
  Model();
  ~Model() override;

  // The model at a content path ("models/patient.glb"), read on first use. Null, with `error`
  // saying why, when the path or the file cannot be read.
  static Model* Load(const std::string& contentPath, std::string& error);

  // Builds the hierarchy under `parent` and returns the objects of the file's top nodes. Their
  // components wake with the parent's tree: at once in a live scene, or when a loading file is done.
  std::vector<SceneObject*> Instantiate(Node& parent) const;

  int MeshCount() const { return static_cast<int>(_meshes.size()); }
  Mesh* GetMesh(int index) const;  // by the file's mesh order (a mesh used with two skins: the first)
  Material* FindMaterial(const std::string& name) const;

 private:
  struct Layout;  // the file's nodes and skins
  std::unique_ptr<Layout> _layout;
  std::vector<std::unique_ptr<Mesh>> _meshes;         // one per mesh and skin it is used with
  std::vector<std::unique_ptr<Material>> _materials;  // the file's, then a default one
  std::vector<std::unique_ptr<Texture>> _textures;
};

}  // namespace Engine
