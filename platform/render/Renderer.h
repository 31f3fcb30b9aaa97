#pragma once
// Renderers: components that draw their object with a list of material slots. The renderer backend
// draws every enabled renderer on an active object; switching a renderer off (SetEnabled(false))
// hides the object without touching it.
//
// Two views of the same slots, as engines offer them:
//   shared materials  the material assets themselves. Changing such a material changes every
//                     renderer that uses it; setting a slot only changes this renderer.
//   own materials     per-object copies. The first time a slot is read through GetMaterial() or
//                     Materials(), its material is replaced by a copy that belongs to this renderer
//                     ("<name> (Instance)"); later reads return the same copy, and the shared view then
//                     shows the copy too. Editing an own material changes only this renderer.
// Own copies live as long as the renderer, even after a slot is set to another material, so a
// pointer handed out earlier in the frame stays valid. A copy of the renderer's object (Instantiate)
// refers to the same materials but makes its own copies on its first own read.
//
// Submesh i of the renderer's mesh draws with slot i; a mesh with more submeshes than slots draws the
// rest with the last slot, and a renderer without a material draws white.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Engine {

class Renderer : public Component {
 public:
  int MaterialCount() const { return static_cast<int>(m_Materials.size()); }

  // the mesh drawn (the static mesh, or the skinned mesh's bind-pose mesh)
  Mesh* GetMesh() const { return m_Mesh.Get(); }
  void SetMesh(Mesh* mesh) { m_Mesh = mesh; }
  bool CastShadows() const { return m_CastShadows; }
  void SetCastShadows(bool cast) { m_CastShadows = cast; }

  // shared materials
  Material* SharedMaterial() const;                // slot 0; null when there are no slots
  Material* SharedMaterialAt(int slot) const;      // null when out of range or empty
  void SetSharedMaterial(Material* material);      // slot 0; a renderer without slots gets one
  std::vector<Material*> SharedMaterials() const;  // one entry per slot; an empty slot is null
  void SetSharedMaterials(const std::vector<Material*>& materials);  // replaces every slot

  // own materials: copies made on first read (see above)
  Material* GetMaterial();             // slot 0's own copy; null when there is none
  std::vector<Material*> Materials();  // every slot's own copy; an empty slot stays null
  void SetMaterials(const std::vector<Material*>& materials) { SetSharedMaterials(materials); }
  bool IsOwnMaterial(const Material* material) const;

  static void RegisterType();

 protected:
  Renderer() = default;  // a renderer is always one of the kinds below

 private:
  template <class T>
  static void RegisterKind(const char* name);
  Material* OwnCopy(size_t slot);

  Ref<Mesh> m_Mesh;                                      // editor-set
  std::vector<Ref<Material>> m_Materials;                // editor-set slots
  bool m_CastShadows = true;                             // editor-set
  std::vector<std::unique_ptr<Material>> _ownMaterials;  // copies made by the own view
};

// Draws a static mesh.
class MeshRenderer final : public Renderer {};

// The vertices of a skinned mesh with its blend shapes applied at their weights, in mesh space
// before skinning. Version changes with every update (unique across renderers, like a mesh's).
struct BlendedVertices {
  std::vector<Vector3> Positions;
  std::vector<Vector3> Normals;
  uint64_t Version = 0;
};

// Draws a mesh deformed by a rig of bones and by blend shapes.
//
// Bones are scene objects (the nodes of a skeleton); bone i moves the vertices weighted to it by
// its pose relative to the mesh's bind pose i. The vertex shader skins; blend shapes are applied
// on the CPU, once after their weights change, into vertices of the renderer's own.
//
// Blend-shape weights run from 0 to 100 (the shape's full delta). Without a mesh the renderer has
// as many weights as its data lists; with one, one per blend shape of the mesh.
class SkinnedMeshRenderer final : public Renderer {
 public:
  // blend shapes
  int BlendShapeCount() const;
  float GetBlendShapeWeight(int index) const;           // 0 for an index without a blend shape
  void SetBlendShapeWeight(int index, float weight);    // ignored for an index without a blend shape
  int GetBlendShapeIndex(std::string_view name) const;  // -1 when the mesh has no shape of that name

  // rig
  int BoneCount() const { return static_cast<int>(m_Bones.size()); }
  SceneObject* GetBone(int index) const;  // null when out of range or destroyed
  void SetBones(const std::vector<SceneObject*>& bones);
  SceneObject* RootBone() const { return m_RootBone.Get(); }
  void SetRootBone(SceneObject* bone) { m_RootBone = bone; }

  // Per bone: its world pose times its bind pose, mapping the mesh's vertices into world space.
  // A bone that is missing uses this renderer's own pose, so its vertices stay with the object.
  // Empty when the mesh is not skinned. The span lives until the next call.
  std::span<const Matrix4x4> UpdateSkinningMatrices();
  // The blend shapes applied at their weights, brought up to date first; null when every weight
  // is 0 (the mesh's own vertices are drawn then) or there is no mesh.
  const BlendedVertices* UpdateBlendedVertices();

 private:
  friend class Renderer;
  std::vector<float> m_BlendShapeWeights;  // editor-set; one per blend shape of the mesh
  std::vector<Ref<SceneObject>> m_Bones;   // editor-set
  Ref<SceneObject> m_RootBone;             // editor-set

  std::vector<Matrix4x4> _skinning;
  BlendedVertices _blended;
  uint64_t _blendedMeshVersion = 0;  // the mesh version and weights _blended was made from
  std::vector<float> _blendedWeights;
};

}  // namespace Engine
