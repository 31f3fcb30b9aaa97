#pragma once
// An item that puts materials into a renderer's shared material slots (a gown's cloth).

#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "progression/CustomizationItem.h"

namespace KelTemplateNamespace {

class CustomizationMaterial final : public CustomizationItem {
 public:
  struct MaterialData {
    CustomizationObjectHolder Material;  // of an Engine::Material
    int MaterialIndex = 0;               // the renderer's slot, clamped to the slots it has
  };

  const std::vector<MaterialData>& Materials() const { return m_materials; }
  Engine::Material* Material() const;  // the first entry's material; null without entries

  // Puts the materials into the renderer's shared slots; true when any entry replaced a slot's
  // material, even if a later entry put it back. Later entries win over earlier ones for the same slot. With
  // several entries, a renderer without slots is left alone.
  bool ApplyTo(Engine::Renderer* renderer) const;

  static void RegisterType();

 private:
  std::vector<MaterialData> m_materials;
};

}  // namespace KelTemplateNamespace
