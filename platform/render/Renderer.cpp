#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/scene/TypeRegistry.h"

namespace Engine {

Material* Renderer::SharedMaterial() const {
  return m_Materials.empty() ? nullptr : m_Materials.front().Get();
}

void Renderer::SetSharedMaterial(Material* material) {
  if (m_Materials.empty()) {
    m_Materials.emplace_back(material);
  } else {
    m_Materials.front() = material;
  }
}

std::vector<Material*> Renderer::SharedMaterials() const {
  std::vector<Material*> out;
  out.reserve(m_Materials.size());
  for (const Ref<Material>& m : m_Materials)
    out.push_back(m.Get());
  return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
  m_Materials.assign(materials.begin(), materials.end());
}

bool Renderer::IsOwnMaterial(const Material* material) const {
  if (!material) return false;
  return std::any_of(_ownMaterials.begin(), _ownMaterials.end(),
                     [material](const std::unique_ptr<Material>& own) { return own.get() == material; });
}

Material* Renderer::OwnCopy(size_t slot) {
  Material* material = m_Materials[slot].Get();
  if (!material || IsOwnMaterial(material)) return material;
  std::unique_ptr<Material> copy = material->Clone();
  Material* raw = copy.get();
  _ownMaterials.push_back(std::move(copy));
  m_Materials[slot] = raw;
  return raw;
}

Material* Renderer::GetMaterial() {
  return m_Materials.empty() ? nullptr : OwnCopy(0);
}

std::vector<Material*> Renderer::Materials() {
  std::vector<Material*> out;
  out.reserve(m_Materials.size());
  for (size_t i = 0; i < m_Materials.size(); ++i)
    out.push_back(OwnCopy(i));
  return out;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  return index >= 0 && index < BlendShapeCount() ? m_BlendShapeWeights[static_cast<size_t>(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index >= 0 && index < BlendShapeCount()) m_BlendShapeWeights[static_cast<size_t>(index)] = weight;
}

template <class T>
void Renderer::RegisterKind(const char* name) {
  auto builder = TypeRegistry::Instance().Component<T>(name);
  builder.Field("m_Materials", &Renderer::m_Materials);
  if constexpr (std::is_same_v<T, SkinnedMeshRenderer>) {
    builder.Field("m_BlendShapeWeights", &SkinnedMeshRenderer::m_BlendShapeWeights);
  }
}

void Renderer::RegisterType() {
  Material::RegisterType();
  RegisterKind<MeshRenderer>("MeshRenderer");
  RegisterKind<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}

}  // namespace Engine
