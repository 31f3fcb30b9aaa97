/*
 * Builds primitive meshes and derives the data that follows from a mesh's arrays: bounds, version
 * and smooth normals. A round shape starts as a profile of points, which the builder turns about
 * the y axis into rows of vertices joined by quads; boxes and planes add their corners directly.
 * All triangles of a primitive pass through one routine that fixes their winding. BuildPrimitive
 * finishes with MarkChanged, as other code that edits the arrays must.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

namespace {

// Builds primitives. Triangles are turned to face along their corners' normals, so the shapes
// need not care about winding.
class ShapeBuilder {
 public:
  explicit ShapeBuilder(Mesh& mesh) : _mesh(mesh) {}

  uint32_t Vertex(Vector3 position, Vector3 normal, Vector2 uv) {
    _mesh.Vertices.push_back(position);
    _mesh.Normals.push_back(normal);
    _mesh.Uv.push_back(uv);
    return static_cast<uint32_t>(_mesh.Vertices.size() - 1);
  }

  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const std::vector<Vector3>& p = _mesh.Vertices;
    // For a clockwise triangle in this left-handed space the cross product points out of its
    // front. The plane's first corners (-5,0,-5), (-5,0,5), (5,0,5) give (0,100,0), which agrees
    // with the up normal, so their order stays; a negative dot product swaps two corners instead.
    const Vector3 facing = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
    const Vector3 normal = _mesh.Normals[a] + _mesh.Normals[b] + _mesh.Normals[c];
    if (facing.SqrMagnitude() < 1e-12f) return;  // a pole's sliver
    if (Vector3::Dot(facing, normal) < 0) std::swap(b, c);
    _mesh.Indices.insert(_mesh.Indices.end(), {a, b, c});
  }

  // Corners must follow one another around the edge, since the split runs from a to c. Where two
  // neighbours coincide at a pole, one half has no area and is dropped, leaving a single triangle.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // A flat face of size 1 centred at `normal` / 2.
  void BoxFace(Vector3 normal, Vector3 up) {
    // `up` must be a unit vector perpendicular to `normal`. For normal (0,0,-1) and up (0,1,0)
    // this gives (1,0,0), the right-hand side for someone looking at the face, so the image is not
    // mirrored.
    const Vector3 right = Vector3::Cross(normal, up);
    const Vector3 centre = normal * 0.5f;
    const uint32_t first = Vertex(centre - right * 0.5f - up * 0.5f, normal, {0, 1});
    Vertex(centre - right * 0.5f + up * 0.5f, normal, {0, 0});
    Vertex(centre + right * 0.5f + up * 0.5f, normal, {1, 0});
    Vertex(centre + right * 0.5f - up * 0.5f, normal, {1, 1});
    Quad(first, first + 1, first + 2, first + 3);
  }

  // Turns a profile of (radius, height, normal in the radius-height plane) points, top first,
  // about the y axis.
  void Lathe(const std::vector<std::array<float, 4>>& profile, int segments) {
    // Counts from the vertices already there, so several lathes can share a mesh. The profile
    // needs two rows or more, because v divides by rows - 1.
    const auto first = static_cast<uint32_t>(_mesh.Vertices.size());
    const auto rows = static_cast<uint32_t>(profile.size());
    for (uint32_t row = 0; row < rows; ++row) {
      const auto& [radius, height, normalRadius, normalHeight] = profile[row];
      // Runs one past the last segment: the seam has two vertices at the same place, one with u =
      // 0 and one with u = 1.
      for (int s = 0; s <= segments; ++s) {
        const float angle = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(angle), sn = std::sin(angle);
        Vertex({radius * c, height, radius * sn},
               Vector3{normalRadius * c, normalHeight, normalRadius * sn}.Normalized(),
               {static_cast<float>(s) / static_cast<float>(segments),
                static_cast<float>(row) / static_cast<float>(rows - 1)});
      }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t row = 0; row + 1 < rows; ++row) {
      for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t a = first + row * stride + s;
        Quad(a, a + 1, a + 1 + stride, a + stride);
      }
    }
  }

 private:
  Mesh& _mesh;
};

// Quarter circles of `rings` steps from the pole to the equator, for spheres and capsule ends.
void AddArc(std::vector<std::array<float, 4>>& profile, float radius, float centreY, bool top, int rings) {
  for (int i = 0; i <= rings; ++i) {
    // The lower arc runs backwards, from equator to pole, which keeps the joined profile top
    // first. Sine and cosine double as the unit normal: the top arc of a capsule starts at {0, 1,
    // 0, 1}.
    const float t = static_cast<float>(top ? i : rings - i) / static_cast<float>(rings);
    const float angle = t * Mathf::PI / 2;  // 0 at the pole
    const float r = std::sin(angle), y = std::cos(angle) * (top ? 1.0f : -1.0f);
    profile.push_back({radius * r, centreY + radius * y, r, y});
  }
}

}  // namespace

// Unique across meshes, so an upload cache cannot mistake a new mesh made at the address of a freed
// one for the old one.
uint64_t Mesh::NewVersion() {
  // Starts at 1, as 0 is the version of a mesh that was never marked.
  static std::atomic<uint64_t> next{1};
  return next++;
}

SubMesh Mesh::GetSubMesh(int index) const {
  // Without submeshes only index 0 has triangles; an index out of range gives an empty range.
  if (SubMeshes.empty()) return index == 0 ? SubMesh{0, static_cast<uint32_t>(Indices.size())} : SubMesh{};
  return index >= 0 && index < SubMeshCount() ? SubMeshes[static_cast<size_t>(index)] : SubMesh{};
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
  for (size_t i = 0; i < BlendShapes.size(); ++i) {
    if (BlendShapes[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

void Mesh::MarkChanged() {
  _version = NewVersion();
  _bounds = {};
  if (Vertices.empty()) return;
  // Starts from a real vertex, so x values 3 and 5 measure as 3..5 and the origin is not drawn in.
  _bounds = {Vertices.front(), Vertices.front()};
  for (const Vector3& v : Vertices) {
    _bounds.Min = {std::min(_bounds.Min.x, v.x), std::min(_bounds.Min.y, v.y), std::min(_bounds.Min.z, v.z)};
    _bounds.Max = {std::max(_bounds.Max.x, v.x), std::max(_bounds.Max.y, v.y), std::max(_bounds.Max.z, v.z)};
  }
}

void Mesh::RecalculateNormals() {
  Normals.assign(Vertices.size(), Vector3::Zero());
  for (size_t i = 0; i + 2 < Indices.size(); i += 3) {
    const uint32_t a = Indices[i], b = Indices[i + 1], c = Indices[i + 2];
    // Left unnormalized on purpose of weighting: its length is twice the triangle's area, so
    // larger triangles pull a shared vertex's normal harder. Vertices split at a seam are not
    // joined.
    const Vector3 n = Vector3::Cross(Vertices[b] - Vertices[a], Vertices[c] - Vertices[a]);
    Normals[a] += n, Normals[b] += n, Normals[c] += n;
  }
  for (Vector3& n : Normals)
    n = n.Normalized();
}

void Mesh::BuildPrimitive(PrimitiveShape shape) {
  constexpr int SEGMENTS = 32, RINGS = 8;
  Vertices.clear(), Normals.clear(), Uv.clear(), Tangents.clear(), Indices.clear(), SubMeshes.clear();
  BoneWeights.clear(), BindPoses.clear(), BlendShapes.clear();
  ShapeBuilder build(*this);
  std::vector<std::array<float, 4>> profile;
  switch (shape) {
    case PrimitiveShape::None:
      break;
    case PrimitiveShape::Box:
      build.BoxFace(Vector3::Forward(), Vector3::Up());
      build.BoxFace(Vector3::Back(), Vector3::Up());
      build.BoxFace(Vector3::Right(), Vector3::Up());
      build.BoxFace(Vector3::Left(), Vector3::Up());
      // The top and bottom faces need another `up`, since theirs would be parallel to the normal.
      build.BoxFace(Vector3::Up(), Vector3::Back());
      build.BoxFace(Vector3::Down(), Vector3::Forward());
      break;
    case PrimitiveShape::Plane: {
      const uint32_t a = build.Vertex({-5, 0, -5}, Vector3::Up(), {0, 1});
      build.Vertex({-5, 0, 5}, Vector3::Up(), {0, 0});
      build.Vertex({5, 0, 5}, Vector3::Up(), {1, 0});
      build.Vertex({5, 0, -5}, Vector3::Up(), {1, 1});
      build.Quad(a, a + 1, a + 2, a + 3);
      break;
    }
    case PrimitiveShape::Sphere:
      AddArc(profile, 0.5f, 0, true, RINGS);
      profile.pop_back();  // the equator once
      AddArc(profile, 0.5f, 0, false, RINGS);
      build.Lathe(profile, SEGMENTS);
      break;
    case PrimitiveShape::Capsule:
      // Both equator rows stay, at heights 0.5 and -0.5; the quads between them form the straight
      // side.
      AddArc(profile, 0.5f, 0.5f, true, RINGS);
      AddArc(profile, 0.5f, -0.5f, false, RINGS);
      build.Lathe(profile, SEGMENTS);
      break;
    case PrimitiveShape::Cylinder:
      // Cap, side and cap are separate lathes, so the rim has its vertices twice, with normals
      // along the axis and outwards, and shades as a hard edge.
      build.Lathe({{0, 1, 0, 1}, {0.5f, 1, 0, 1}}, SEGMENTS);
      build.Lathe({{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}}, SEGMENTS);
      build.Lathe({{0.5f, -1, 0, -1}, {0, -1, 0, -1}}, SEGMENTS);
      break;
  }
  MarkChanged();
}

std::unique_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveShape shape) {
  auto mesh = std::make_unique<Mesh>();
  mesh->BuildPrimitive(shape);
  return mesh;
}

void Mesh::OnLoaded(LoadContext& /*context*/) {
  // With None the arrays stay as they are.
  if (m_Primitive != PrimitiveShape::None) BuildPrimitive(m_Primitive);
}

void Mesh::RegisterType() {
  auto& r = TypeRegistry::Instance();
  r.Enum<PrimitiveShape>(
      "PrimitiveShape",
      {{"None", 0}, {"Box", 1}, {"Sphere", 2}, {"Plane", 3}, {"Capsule", 4}, {"Cylinder", 5}});
  r.Asset<Mesh>("Mesh").Field("primitive", &Mesh::m_Primitive);
}

}  // namespace Engine
