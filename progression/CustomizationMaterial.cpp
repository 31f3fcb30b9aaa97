/*
 * Puts an item's materials into a renderer's shared slots. ApplyTo resolves each entry through its
 * holder, writes only where the slot differs, and reports whether it wrote anything.
 */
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

  // The entries edit this local list; the renderer gets it back in one call after the loop.
  std::vector<Engine::Material*> slots = renderer->SharedMaterials();
  if (slots.empty()) return false;  // no slot to clamp an index into
  const int last = static_cast<int>(slots.size()) - 1;
  // Every replacement counts, even one that a later entry for the same slot undoes.
  bool changed = false;
  for (const MaterialData& entry : m_materials) {
    Engine::Material* material = entry.Material.GetObject<Engine::Material>();
    if (!material) continue;
    // With three slots, index 5 lands in slot 2 and -1 in slot 0. The reference lets the
    // assignment below change the list itself.
    Engine::Material*& slot = slots[static_cast<size_t>(std::clamp(entry.MaterialIndex, 0, last))];
    // This compares with what earlier entries left in the slot, not with what the renderer started
    // with.
    if (slot == material) continue;
    slot = material;
    changed = true;
  }
  renderer->SetSharedMaterials(slots);
  return changed;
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
