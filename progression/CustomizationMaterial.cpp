#include "progression/CustomizationMaterial.h"

#include <algorithm>

namespace KelTemplateNamespace {

Engine::Material* CustomizationMaterial::Material() const {
  return m_materials.empty() ? nullptr : m_materials.front().Material.GetObject<Engine::Material>();
}

bool CustomizationMaterial::ApplyTo(Engine::Renderer* renderer) const {
  if (!renderer || m_materials.empty()) return false;

  // One entry for the first slot: the renderer's main material.
  if (m_materials.size() == 1 && m_materials.front().MaterialIndex <= 0) {
    Engine::Material* material = m_materials.front().Material.GetObject<Engine::Material>();
    if (!material || renderer->SharedMaterial() == material) return false;
    renderer->SetSharedMaterial(material);
    return true;
  }

  const std::vector<Engine::Material*> before = renderer->SharedMaterials();
  if (before.empty()) return false;  // no slot to clamp an index into
  std::vector<Engine::Material*> slots = before;
  const int last = static_cast<int>(slots.size()) - 1;
  for (const MaterialData& entry : m_materials) {
    if (Engine::Material* material = entry.Material.GetObject<Engine::Material>()) {
      slots[static_cast<size_t>(std::clamp(entry.MaterialIndex, 0, last))] = material;
    }
  }
  renderer->SetSharedMaterials(slots);
  // Compared as a whole: two entries for one slot that put back what was there are no change.
  return slots != before;
}

void CustomizationMaterial::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  r.Record<MaterialData>("CustomizationMaterial.MaterialData")
      .Field("Material", &MaterialData::Material)
      .Field("MaterialIndex", &MaterialData::MaterialIndex);
  auto builder = r.Asset<CustomizationMaterial>("CustomizationMaterial");
  DeclareItemFields(builder).Field("m_materials", &CustomizationMaterial::m_materials);
}

}  // namespace KelTemplateNamespace
