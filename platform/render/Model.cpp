/*
 * Turns a parsed glTF file into shared assets once, then stamps out scene objects from them as
 * often as asked. Load makes textures, materials and meshes in that order, because each step
 * refers to earlier ones by index, and records in the layout which mesh slot and materials every
 * node uses. Instantiate only reads that layout: it first creates the objects for the node tree,
 * then adds renderers that point at the model's own meshes and materials. The finished model
 * belongs to the resource cache.
 */
#include "platform/render/Model.h"

#include <map>
#include <utility>

#include "platform/gltf/GltfModel.h"
#include "platform/object/Lifecycle.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Resources.h"

namespace Engine {

// Nodes and Placements run in parallel, both indexed by the file's node number. DefaultWeights
// runs in parallel with _meshes.
struct Model::Layout {
  struct Placed {
    int MeshSlot = -1;           // into _meshes
    std::vector<int> Materials;  // into _materials, one per submesh
  };
  std::vector<Gltf::NodeData> Nodes;
  std::vector<Gltf::SkinData> Skins;
  std::vector<int> Roots;
  std::vector<Placed> Placements;                  // one per node
  std::vector<std::vector<float>> DefaultWeights;  // per mesh slot, 0..100 per blend shape
};

namespace {

// Copies the arrays instead of moving them, because the same data may be needed again for another
// skin.
std::unique_ptr<Mesh> MakeMesh(const Gltf::MeshData& data, const Gltf::SkinData* skin) {
  auto mesh = std::make_unique<Mesh>();
  mesh->SetName(data.Name);
  mesh->Vertices = data.Positions;
  mesh->Normals = data.Normals;
  mesh->Uv = data.Uvs;
  mesh->Tangents = data.Tangents;
  mesh->Indices = data.Indices;
  for (const Gltf::SubMeshData& sub : data.SubMeshes)
    mesh->SubMeshes.push_back({sub.FirstIndex, sub.IndexCount});
  // Without a skin the joint data is left out, so IsSkinned is false and the mesh gets no bones.
  // With one, Weights must have an entry for each entry of Joints.
  if (skin) {
    mesh->BindPoses = skin->InverseBindMatrices;
    mesh->BoneWeights.resize(data.Joints.size());
    for (size_t i = 0; i < data.Joints.size(); ++i)
      mesh->BoneWeights[i] = {data.Joints[i], data.Weights[i]};
  }
  for (const Gltf::MorphTargetData& target : data.Targets)
    mesh->BlendShapes.push_back({target.Name, target.Positions, target.Normals});
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

Model::Model() : _layout(std::make_unique<Layout>()) {}
// Defined here, where Layout is a complete type, as the unique_ptr needs it to delete the layout.
Model::~Model() = default;

Model* Model::Load(const std::string& contentPath, std::string& error) {
  Resources& resources = Resources::Current();
  // An asset of another type cached under this path does not match and the file is read.
  if (auto* cached = dynamic_cast<Model*>(resources.FindFileAsset(contentPath))) return cached;
  const std::optional<std::filesystem::path> file = resources.ContentFile(contentPath);
  if (!file) {
    error = "the path leaves the content folder";
    return nullptr;
  }
  Gltf::ModelData data;
  // Nothing has been cached at this point, so a later call for the same path tries again.
  if (!Gltf::ReadModel(*file, data, error)) return nullptr;

  auto model = std::make_unique<Model>();
  model->SetName(contentPath);
  // One texture per image, in file order, so that a material's image index can be used on
  // _textures directly.
  for (Gltf::ImageData& image : data.Images) {
    auto texture = std::make_unique<Texture>();
    texture->SetName(image.Name);
    texture->Pixels = std::move(image.Pixels);
    // Unique, so an upload cache keyed by the pixels' address cannot take it for a freed texture's.
    texture->Pixels.Version = static_cast<uint32_t>(Mesh::NewVersion());
    model->_textures.push_back(std::move(texture));
  }
  for (const Gltf::MaterialData& source : data.Materials) {
    auto material = std::make_unique<Material>();
    material->SetName(source.Name);
    material->Color = source.BaseColor;
    if (source.BaseColorImage >= 0 && static_cast<size_t>(source.BaseColorImage) < model->_textures.size())
      material->SetTexture(Material::MAIN_TEXTURE,
                           model->_textures[static_cast<size_t>(source.BaseColorImage)].get());
    model->_materials.push_back(std::move(material));
  }
  // The default material comes right after the file's own: with three materials in the file it has
  // index 3.
  const int defaultMaterial = static_cast<int>(model->_materials.size());
  model->_materials.push_back(std::make_unique<Material>());
  model->_materials.back()->SetName("Default");

  // A mesh carries the bind poses of its skin, so a mesh used with two skins is made twice.
  std::map<std::pair<int, int>, int> slots;
  Layout& layout = *model->_layout;
  // Nodes without a usable mesh keep the slot -1 and get no renderer.
  layout.Placements.resize(data.Nodes.size());
  for (size_t n = 0; n < data.Nodes.size(); ++n) {
    const Gltf::NodeData& node = data.Nodes[n];
    if (node.Mesh < 0 || static_cast<size_t>(node.Mesh) >= data.Meshes.size()) continue;
    const bool skinned = node.Skin >= 0 && static_cast<size_t>(node.Skin) < data.Skins.size();
    const auto key = std::make_pair(node.Mesh, skinned ? node.Skin : -1);
    // The slot is the index the mesh will have once pushed, and emplace keeps an existing one.
    // Mesh 0 with skin 0, then with skin 1, then with skin 0 again gives slots 0, 1 and 0. An
    // invalid skin counts as none.
    auto [it, added] = slots.emplace(key, static_cast<int>(model->_meshes.size()));
    const Gltf::MeshData& mesh = data.Meshes[static_cast<size_t>(node.Mesh)];
    if (added) {
      model->_meshes.push_back(
          MakeMesh(mesh, skinned ? &data.Skins[static_cast<size_t>(node.Skin)] : nullptr));
      // Added together with the mesh, so one slot number fits both vectors. The file's weights are
      // fractions: 0.25 becomes 25.
      std::vector<float>& weights = layout.DefaultWeights.emplace_back();
      for (float w : mesh.DefaultWeights)
        weights.push_back(w * 100);
    }
    Layout::Placed& placed = layout.Placements[n];
    placed.MeshSlot = it->second;
    for (const Gltf::SubMeshData& sub : mesh.SubMeshes)
      placed.Materials.push_back(sub.Material >= 0 && sub.Material < defaultMaterial ? sub.Material
                                                                                     : defaultMaterial);
  }
  // Moved only now, because the loop above still reads the nodes and skins.
  layout.Nodes = std::move(data.Nodes);
  layout.Skins = std::move(data.Skins);
  layout.Roots = std::move(data.Roots);

  // Taken before the move, which leaves `model` empty; the cache owns the object from then on.
  Model* raw = model.get();
  resources.AdoptFileAsset(contentPath, std::move(model));
  return raw;
}

Mesh* Model::GetMesh(int index) const {
  return index >= 0 && index < MeshCount() ? _meshes[static_cast<size_t>(index)].get() : nullptr;
}

Material* Model::FindMaterial(const std::string& name) const {
  // The first match wins, so a file's own material called "Default" is found before the added one.
  for (const auto& material : _materials) {
    if (material->Name() == name) return material.get();
  }
  return nullptr;
}

std::vector<SceneObject*> Model::Instantiate(Node& parent) const {
  const Layout& layout = *_layout;
  std::vector<SceneObject*> objects(layout.Nodes.size(), nullptr);
  std::vector<SceneObject*> roots;
  {
    Lifecycle::Hold hold;  // the whole tree first, so renderers wake with their bones in place
    // A lambda cannot name itself, so it receives itself as the first argument to recurse.
    const auto build = [&](auto& self, int index, Node& under) -> void {
      const Gltf::NodeData& node = layout.Nodes[static_cast<size_t>(index)];
      // The object is stored before its children are built, so this check also ends a cycle among
      // the nodes.
      if (objects[static_cast<size_t>(index)]) return;  // a node listed twice keeps its first place
      SceneObject* object = SceneObject::Create(node.Name, &under);
      object->GetNode().SetLocalPosition(node.Position);
      object->GetNode().SetLocalRotation(node.Rotation);
      object->GetNode().SetLocalScale(node.Scale);
      objects[static_cast<size_t>(index)] = object;
      for (int child : node.Children)
        self(self, child, object->GetNode());
    };
    for (int root : layout.Roots) {
      build(build, root, parent);
      roots.push_back(objects[static_cast<size_t>(root)]);
    }

    // A second pass, because a skin's joints may lie anywhere in the tree and their objects must
    // exist first.
    for (size_t n = 0; n < layout.Nodes.size(); ++n) {
      const Layout::Placed& placed = layout.Placements[n];
      SceneObject* object = objects[n];
      // A node that no root leads to was never built and has no object.
      if (!object || placed.MeshSlot < 0) continue;
      Mesh* mesh = _meshes[static_cast<size_t>(placed.MeshSlot)].get();
      std::vector<Material*> materials;
      for (int m : placed.Materials)
        materials.push_back(_materials[static_cast<size_t>(m)].get());
      const int skin = layout.Nodes[n].Skin;
      if (!mesh->IsSkinned() && mesh->BlendShapeCount() == 0) {
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetSharedMaterials(materials);
        continue;
      }
      auto* renderer = object->AddComponent<SkinnedMeshRenderer>();
      renderer->SetMesh(mesh);
      renderer->SetSharedMaterials(materials);
      if (mesh->IsSkinned()) {
        // The index is valid here: a mesh has bind poses only if Load found the node's skin in
        // range.
        const Gltf::SkinData& data = layout.Skins[static_cast<size_t>(skin)];
        // Bones keep the order of the joints, which the bind poses and the vertices' bone indices
        // rely on. A bad joint therefore leaves a null in its place instead of being skipped.
        std::vector<SceneObject*> bones;
        for (int joint : data.Joints)
          bones.push_back(joint >= 0 && static_cast<size_t>(joint) < objects.size()
                              ? objects[static_cast<size_t>(joint)]
                              : nullptr);
        renderer->SetBones(bones);
        const int root =
            data.Skeleton >= 0 ? data.Skeleton : (data.Joints.empty() ? -1 : data.Joints.front());
        if (root >= 0 && static_cast<size_t>(root) < objects.size())
          renderer->SetRootBone(objects[static_cast<size_t>(root)]);
      }
      const std::vector<float>& weights = layout.DefaultWeights[static_cast<size_t>(placed.MeshSlot)];
      for (size_t s = 0; s < weights.size(); ++s)
        renderer->SetBlendShapeWeight(static_cast<int>(s), weights[s]);
    }
  }
  // Runs after the block, once the hold has been released.
  for (SceneObject* root : roots)
    root->RefreshLifecycle();
  return roots;
}

}  // namespace Engine
