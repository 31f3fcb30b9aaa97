/*
 * Puts an item's textures into a renderer's materials, or hides the renderer when the item has
 * none. ApplyTo sets the renderer's switch first, then resolves each entry's texture, slot and
 * property, and writes only where the texture differs.
 */
#include "progression/CustomizationTexture.h"

#include <algorithm>

namespace KelTemplateNamespace {

namespace {

// The reference points into the entry, so it stays valid while the item's list is unchanged. The
// fallback is returned without checking that the material has it.
const std::string& PropertyOf(const Engine::Material& material,
                              const CustomizationTexture::TextureData& entry) {
  return material.HasProperty(entry.MaterialProperty) ? entry.MaterialProperty
                                                      : entry.MaterialFallbackProperty;
}

}  // namespace

Engine::Texture* CustomizationTexture::Texture() const {
  return m_textures.empty() ? nullptr : m_textures.front().Texture.GetObject<Engine::Texture>();
}

bool CustomizationTexture::ApplyTo(Engine::Renderer* renderer) const {
  if (!renderer) return false;
  if (m_textures.empty()) {
    renderer->SetEnabled(false);
    return true;
  }
  // This comes before the early returns because an item without textures may have switched the
  // renderer off earlier. Switching it on does not count as a change in the result.
  renderer->SetEnabled(true);

  // One entry for the first slot: the renderer's main material.
  if (m_textures.size() == 1 && m_textures.front().MaterialIndex <= 0) {
    const TextureData& entry = m_textures.front();
    // The texture is resolved before the material is asked for, so an entry without one leaves
    // before the renderer has to make its own copy.
    Engine::Texture* texture = entry.Texture.GetObject<Engine::Texture>();
    if (!texture) return false;
    Engine::Material* material = renderer->GetMaterial();
    if (!material) return false;
    const std::string& property = PropertyOf(*material, entry);
    if (material->GetTexture(property) == texture) return false;
    material->SetTexture(property, texture);
    return true;
  }

  std::vector<Engine::Material*> slots = renderer->Materials();
  if (slots.empty()) return false;  // no slot to clamp an index into
  const int last = static_cast<int>(slots.size()) - 1;
  // Every replacement counts, even one that a later entry for the same property undoes.
  bool changed = false;
  for (const TextureData& entry : m_textures) {
    Engine::Texture* texture = entry.Texture.GetObject<Engine::Texture>();
    if (!texture) continue;
    // With two slots, index 4 means slot 1 and -2 means slot 0.
    Engine::Material* material = slots[static_cast<size_t>(std::clamp(entry.MaterialIndex, 0, last))];
    if (!material) continue;  // an empty slot has nothing to put a texture into
    const std::string& property = PropertyOf(*material, entry);
    // A later entry sees what an earlier one set, since both work on the same material.
    if (material->GetTexture(property) == texture) continue;
    material->SetTexture(property, texture);
    changed = true;
  }
  renderer->SetMaterials(slots);
  return changed;
}

void CustomizationTexture::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  r.Record<TextureData>("CustomizationTexture.TextureData")
      .Field("Texture", &TextureData::Texture)
      .Field("MaterialIndex", &TextureData::MaterialIndex)
      .Field("MaterialProperty", &TextureData::MaterialProperty)
      .Field("MaterialFallbackProperty", &TextureData::MaterialFallbackProperty);
  auto builder = r.Asset<CustomizationTexture>("CustomizationTexture");
  DeclareItemFields(builder).Field("m_textures", &CustomizationTexture::m_textures);
}

}  // namespace KelTemplateNamespace
