// Meshes: the primitive shapes face outwards (clockwise seen from outside, the engine's front
// faces), fit their stated sizes, and name their blend shapes.

#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

namespace {

using Engine::Mesh;
using Engine::PrimitiveShape;
using Engine::Vector3;

TEST(Mesh, EveryPrimitiveTriangleFacesAwayFromTheShapesInside) {
  struct Case {
    PrimitiveShape Shape;
    const char* Name;
    Vector3 Size;
  };
  const Case cases[] = {{PrimitiveShape::Box, "box", {1, 1, 1}},
                        {PrimitiveShape::Sphere, "sphere", {1, 1, 1}},
                        {PrimitiveShape::Capsule, "capsule", {1, 2, 1}},
                        {PrimitiveShape::Cylinder, "cylinder", {1, 2, 1}},
                        {PrimitiveShape::Plane, "plane", {10, 0, 10}}};
  for (const Case& c : cases) {
    const auto mesh = Mesh::CreatePrimitive(c.Shape);
    ASSERT_FALSE(mesh->Indices.empty()) << c.Name;
    ASSERT_EQ(mesh->Indices.size() % 3, 0u) << c.Name;
    ASSERT_EQ(mesh->Normals.size(), mesh->Vertices.size()) << c.Name;
    ASSERT_EQ(mesh->Uv.size(), mesh->Vertices.size()) << c.Name;
    for (size_t i = 0; i < mesh->Indices.size(); i += 3) {
      const Vector3 a = mesh->Vertices[mesh->Indices[i]], b = mesh->Vertices[mesh->Indices[i + 1]],
                    d = mesh->Vertices[mesh->Indices[i + 2]];
      const Vector3 facing = Vector3::Cross(b - a, d - a);
      // The plane's inside is below it; every other shape's is its centre.
      const Vector3 outward = c.Shape == PrimitiveShape::Plane ? Vector3::Up() : (a + b + d) / 3;
      ASSERT_GT(Vector3::Dot(facing, outward), 0) << c.Name << " triangle " << i / 3;
    }
    const Vector3 size = mesh->Bounds().Size();
    EXPECT_NEAR(size.x, c.Size.x, 1e-3f) << c.Name;
    EXPECT_NEAR(size.y, c.Size.y, 1e-3f) << c.Name;
    EXPECT_NEAR(size.z, c.Size.z, 1e-2f) << c.Name;  // round shapes reach their width at a vertex
    EXPECT_NEAR(mesh->Bounds().Center().y, 0, 1e-3f) << c.Name;
  }
}

TEST(Mesh, MarkChangedGivesANewVersionAndBoundsAndSubmeshesDefaultToAll) {
  Mesh mesh;
  mesh.Vertices = {{0, 0, 0}, {0, 1, 0}, {2, 0, -1}};
  mesh.Indices = {0, 1, 2};
  mesh.MarkChanged();
  const uint64_t first = mesh.Version();
  EXPECT_EQ(mesh.Bounds().Min, (Vector3{0, 0, -1}));
  EXPECT_EQ(mesh.Bounds().Max, (Vector3{2, 1, 0}));
  EXPECT_EQ(mesh.SubMeshCount(), 1);
  EXPECT_EQ(mesh.GetSubMesh(0).IndexCount, 3u);
  EXPECT_EQ(mesh.GetSubMesh(1).IndexCount, 0u);
  mesh.MarkChanged();
  EXPECT_NE(mesh.Version(), first);
  mesh.RecalculateNormals();
  // Up, then right and down: clockwise seen from in front (-z), so the normal points there.
  EXPECT_LT(mesh.Normals[0].z, -0.8f);
  EXPECT_NEAR(mesh.Normals[0].Magnitude(), 1, 1e-5f);
}

}  // namespace
