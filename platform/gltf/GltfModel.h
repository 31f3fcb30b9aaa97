#pragma once
// A glTF 2.0 model read into plain data: images, materials, meshes with morph targets, skins and the
// node hierarchy. The reader turns glTF's right-handed axes into the engine's left-handed ones as
// the common engines do (x mirrored, rotations and triangle winding adjusted), so everything here
// is in engine space, and colours are sRGB like every colour the engine reads.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw/DrawList.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Engine::Gltf {

struct ImageData {
  std::string Name;
  PixelImage Pixels;  // RGBA, straight alpha, rows from the top
};

struct MaterialData {
  std::string Name;
  Color BaseColor = Color::White();  // sRGB
  int BaseColorImage = -1;           // index into ModelData::Images, -1 for none
};

struct MorphTargetData {
  std::string Name;                // from the mesh's extras.targetNames, else "Key <index>"
  std::vector<Vector3> Positions;  // deltas at full weight, one per vertex
  std::vector<Vector3> Normals;    // empty when the file has none
};

struct SubMeshData {
  uint32_t FirstIndex = 0;
  uint32_t IndexCount = 0;
  int Material = -1;  // index into ModelData::Materials, -1 for the default look
};

// One glTF mesh: its primitives become submeshes over shared vertex arrays.
struct MeshData {
  std::string Name;
  std::vector<Vector3> Positions, Normals;
  std::vector<Vector2> Uvs;                     // empty when the file has none; v = 0 at the image's top row
  std::vector<Vector4> Tangents;                // empty when the file has none
  std::vector<std::array<uint16_t, 4>> Joints;  // skin joint slots, empty without a skin
  std::vector<std::array<float, 4>> Weights;
  std::vector<uint32_t> Indices;  // triangles
  std::vector<SubMeshData> SubMeshes;
  std::vector<MorphTargetData> Targets;
  std::vector<float> DefaultWeights;  // 0..1, one per target
};

struct SkinData {
  std::string Name;
  std::vector<int> Joints;                     // node indices
  std::vector<Matrix4x4> InverseBindMatrices;  // one per joint
  int Skeleton = -1;                           // the skeleton's root node, -1 when not given
};

struct NodeData {
  std::string Name;
  Vector3 Position;
  Quaternion Rotation;
  Vector3 Scale = Vector3::One();
  int Mesh = -1;
  int Skin = -1;
  std::vector<int> Children;
};

struct ModelData {
  std::vector<ImageData> Images;
  std::vector<MaterialData> Materials;
  std::vector<MeshData> Meshes;
  std::vector<SkinData> Skins;
  std::vector<NodeData> Nodes;
  std::vector<int> Roots;  // the default scene's top nodes
};

// Reads a .glb or .gltf file (by its extension). False, with `error` saying what was wrong, when the
// file cannot be read or holds something this reader does not take.
bool ReadModel(const std::filesystem::path& file, ModelData& out, std::string& error);

}  // namespace Engine::Gltf
