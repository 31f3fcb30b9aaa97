/*
 * Manages the material slots of a renderer and prepares the bone matrices and blended vertices
 * that a skinned mesh is drawn with. Shared reads return the slots as they are, while own reads go
 * through OwnCopy, which swaps a slot's material for a clone the renderer keeps. The two Update
 * methods refill buffers held by the renderer, so what they return points into its own state and
 * changes with a later update. Blended vertices are rebuilt only when the mesh version or the
 * weights differ from those of the last build.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/scene/TypeRegistry.h"

namespace Engine {

Material* Renderer::SharedMaterial() const {
  return m_Materials.empty() ? nullptr : m_Materials.front().Get();
}

Material* Renderer::SharedMaterialAt(int slot) const {
  return slot >= 0 && slot < MaterialCount() ? m_Materials[static_cast<size_t>(slot)].Get() : nullptr;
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

// Compares addresses only, so a clone made by another renderer does not count as own here.
bool Renderer::IsOwnMaterial(const Material* material) const {
  if (!material) return false;
  return std::any_of(_ownMaterials.begin(), _ownMaterials.end(),
                     [material](const std::unique_ptr<Material>& own) { return own.get() == material; });
}

// The caller must pass an existing slot, as the index is not checked. An empty slot or one already
// holding an own copy comes back unchanged, which keeps repeated reads from cloning again. Two
// slots sharing one material get a clone each, because the second slot still holds the original
// when its turn comes.
Material* Renderer::OwnCopy(size_t slot) {
  Material* material = m_Materials[slot].Get();
  if (!material || IsOwnMaterial(material)) return material;
  std::unique_ptr<Material> copy = material->Clone();
  Material* raw = copy.get();
  // The list takes ownership and is not trimmed when slots change, so the raw pointer in the slot
  // and those handed to callers outlive a reassignment.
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

int SkinnedMeshRenderer::BlendShapeCount() const {
  const Mesh* mesh = GetMesh();
  return mesh ? mesh->BlendShapeCount() : static_cast<int>(m_BlendShapeWeights.size());
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  // The weight list may be shorter than the mesh's shape count; shapes past its end read as 0.
  if (index < 0 || index >= BlendShapeCount() || static_cast<size_t>(index) >= m_BlendShapeWeights.size())
    return 0;
  return m_BlendShapeWeights[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= BlendShapeCount()) return;
  // Grows to the full shape count on the first write past the end. With 5 shapes and 2 stored
  // weights, setting index 4 resizes to 5 and leaves indices 2 and 3 at 0.
  if (static_cast<size_t>(index) >= m_BlendShapeWeights.size())
    m_BlendShapeWeights.resize(static_cast<size_t>(BlendShapeCount()), 0.0f);
  m_BlendShapeWeights[static_cast<size_t>(index)] = weight;
}

int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view name) const {
  const Mesh* mesh = GetMesh();
  return mesh ? mesh->GetBlendShapeIndex(name) : -1;
}

SceneObject* SkinnedMeshRenderer::GetBone(int index) const {
  return index >= 0 && index < BoneCount() ? m_Bones[static_cast<size_t>(index)].Get() : nullptr;
}

void SkinnedMeshRenderer::SetBones(const std::vector<SceneObject*>& bones) {
  m_Bones.assign(bones.begin(), bones.end());
}

std::span<const Matrix4x4> SkinnedMeshRenderer::UpdateSkinningMatrices() {
  const Mesh* mesh = GetMesh();
  if (!mesh || !mesh->IsSkinned()) {
    _skinning.clear();
    return {};
  }
  // Sized by the bind poses rather than by the bone list, so each bind pose has a matrix even when
  // fewer bones are assigned; GetBone gives null for the rest.
  _skinning.resize(mesh->BindPoses.size());
  const Matrix4x4 own = GetNode().LocalToWorldMatrix();
  for (size_t i = 0; i < _skinning.size(); ++i) {
    const SceneObject* bone = GetBone(static_cast<int>(i));
    // The bind pose applies first, taking a vertex from mesh space into the bone's space, then the
    // bone's current pose takes it to world space.
    _skinning[i] = bone ? bone->GetNode().LocalToWorldMatrix() * mesh->BindPoses[i] : own;
  }
  return _skinning;
}

const BlendedVertices* SkinnedMeshRenderer::UpdateBlendedVertices() {
  const Mesh* mesh = GetMesh();
  const auto count = static_cast<size_t>(BlendShapeCount());
  const bool anyWeight =
      std::any_of(m_BlendShapeWeights.begin(), m_BlendShapeWeights.end(), [](float w) { return w != 0; });
  if (!mesh || count == 0 || !anyWeight) return nullptr;
  // Before the first build the remembered weights are empty, while at least one weight is non-zero
  // here, so the comparison cannot match by accident.
  if (_blendedMeshVersion == mesh->Version() && _blendedWeights == m_BlendShapeWeights) return &_blended;

  // Starts again from the mesh's own vertices, since adding deltas to the previous result would
  // pile them up.
  _blended.Positions = mesh->Vertices;
  _blended.Normals = mesh->Normals;
  for (size_t s = 0; s < count && s < m_BlendShapeWeights.size(); ++s) {
    // A weight of 50 adds half of each delta.
    const float w = m_BlendShapeWeights[s] / 100.0f;
    if (w == 0) continue;
    const BlendShape& shape = mesh->BlendShapes[s];
    const size_t n = std::min(shape.DeltaPositions.size(), _blended.Positions.size());
    for (size_t v = 0; v < n; ++v)
      _blended.Positions[v] += shape.DeltaPositions[v] * w;
    const size_t normals = std::min(shape.DeltaNormals.size(), _blended.Normals.size());
    for (size_t v = 0; v < normals; ++v)
      _blended.Normals[v] += shape.DeltaNormals[v] * w;
  }
  // A fresh version marks the changed contents for whoever compares versions.
  _blended.Version = Mesh::NewVersion();
  _blendedMeshVersion = mesh->Version();
  _blendedWeights = m_BlendShapeWeights;
  return &_blended;
}

template <class T>
void Renderer::RegisterKind(const char* name) {
  auto builder = TypeRegistry::Instance().Component<T>(name);
  builder.Field("m_Mesh", &Renderer::m_Mesh)
      .Field("m_Materials", &Renderer::m_Materials)
      .Field("m_CastShadows", &Renderer::m_CastShadows);
  // Resolved at compile time, so the skinned fields are registered for that kind alone.
  if constexpr (std::is_same_v<T, SkinnedMeshRenderer>) {
    builder.Field("m_BlendShapeWeights", &SkinnedMeshRenderer::m_BlendShapeWeights)
        .Field("m_Bones", &SkinnedMeshRenderer::m_Bones)
        .Field("m_RootBone", &SkinnedMeshRenderer::m_RootBone);
  }
}

void Renderer::RegisterType() {
  Material::RegisterType();
  Mesh::RegisterType();
  RegisterKind<MeshRenderer>("MeshRenderer");
  RegisterKind<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}

}  // namespace Engine
