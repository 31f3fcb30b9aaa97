#pragma once
// Triangles for 3D renderers: vertex arrays (positions, normals, texture coordinates, tangents),
// indices split into submeshes (one material slot each), and for skinned meshes the bone weights,
// bind poses and blend shapes.
//
// Conventions: engine space is left-handed (+z forward, +y up) and a triangle faces the side from
// which its corners run clockwise. Texture coordinates have v = 0 at the image's top row, as in
// glTF files. A blend shape holds its deltas at full weight (100).
//
// After changing the arrays of a mesh that renderers may have drawn, call MarkChanged(): it bumps
// the version the renderer's upload keys on and measures the bounds again.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/scene/Asset.h"

namespace Engine {

struct BoneWeight {
  std::array<uint16_t, 4> Bones{};  // indices into the renderer's bones and the mesh's bind poses
  std::array<float, 4> Weights{};   // summing to 1
};

struct BlendShape {
  std::string Name;
  std::vector<Vector3> DeltaPositions;  // one per vertex
  std::vector<Vector3> DeltaNormals;    // one per vertex, or empty
};

struct SubMesh {
  uint32_t FirstIndex = 0;
  uint32_t IndexCount = 0;
};

struct Bounds {
  Vector3 Min, Max;
  Vector3 Center() const { return (Min + Max) * 0.5f; }
  Vector3 Size() const { return Max - Min; }
};

// Shapes a mesh asset can be built as from data ({"primitive": "Box"}), each about one unit big
// and centred on its origin: a box of side 1, a sphere of diameter 1, a plane of 10 x 10 facing
// up, a capsule and a cylinder 2 high and 1 across.
enum class PrimitiveShape { None = 0, Box = 1, Sphere = 2, Plane = 3, Capsule = 4, Cylinder = 5 };

class Mesh : public Asset {
 public:
  std::vector<Vector3> Vertices;
  std::vector<Vector3> Normals;
  std::vector<Vector2> Uv;
  std::vector<Vector4> Tangents;
  std::vector<uint32_t> Indices;
  std::vector<SubMesh> SubMeshes;  // empty: one submesh over every index
  std::vector<BoneWeight> BoneWeights;
  std::vector<Matrix4x4> BindPoses;  // per bone: mesh space to the bone's space at bind time
  std::vector<BlendShape> BlendShapes;

  int SubMeshCount() const { return SubMeshes.empty() ? 1 : static_cast<int>(SubMeshes.size()); }
  SubMesh GetSubMesh(int index) const;

  int BlendShapeCount() const { return static_cast<int>(BlendShapes.size()); }
  int GetBlendShapeIndex(std::string_view name) const;  // -1 when there is none of that name
  bool IsSkinned() const { return !BoneWeights.empty() && !BindPoses.empty(); }

  const Engine::Bounds& Bounds() const { return _bounds; }
  uint64_t Version() const { return _version; }
  void MarkChanged();
  // A fresh version number: unique across every mesh and deformation, for upload caches.
  static uint64_t NewVersion();
  // Smooth normals from the triangles, for meshes built without them.
  void RecalculateNormals();

  // Replaces the arrays with a primitive shape.
  void BuildPrimitive(PrimitiveShape shape);
  // A mesh made at run time and owned by the caller.
  static std::unique_ptr<Mesh> CreatePrimitive(PrimitiveShape shape);

  void OnLoaded(LoadContext& context) override;
  static void RegisterType();

 private:
  PrimitiveShape m_Primitive = PrimitiveShape::None;  // editor-set: built when the asset loads
  Engine::Bounds _bounds;
  uint64_t _version = 0;
};

}  // namespace Engine
