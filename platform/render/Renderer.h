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

#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Material.h"

namespace Engine {

class Renderer : public Component {
 public:
  int MaterialCount() const { return static_cast<int>(m_Materials.size()); }

  // shared materials
  Material* SharedMaterial() const;                // slot 0; null when there are no slots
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

  std::vector<Ref<Material>> m_Materials;                // editor-set slots
  std::vector<std::unique_ptr<Material>> _ownMaterials;  // copies made by the own view
};

// Draws a static mesh.
class MeshRenderer final : public Renderer {};

// Draws a mesh deformed by a rig, with blend-shape weights (0 to 100 each).
class SkinnedMeshRenderer final : public Renderer {
 public:
  int BlendShapeCount() const { return static_cast<int>(m_BlendShapeWeights.size()); }
  float GetBlendShapeWeight(int index) const;         // 0 for an index without a blend shape
  void SetBlendShapeWeight(int index, float weight);  // ignored for an index without a blend shape

 private:
  friend class Renderer;
  std::vector<float> m_BlendShapeWeights;  // editor-set; one per blend shape of the mesh
};

}  // namespace Engine
