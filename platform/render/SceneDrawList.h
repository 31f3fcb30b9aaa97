#pragma once
// What the renderer hands to the backend for the 3D scene of one frame: the main camera's
// matrices, the light, and one entry per submesh to draw. Pointers in it (meshes, skinning
// matrices, blended vertices) belong to the assets and renderers and stay valid for the frame.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/draw/DrawList.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Engine {

struct BlendedVertices;

struct MeshDraw {
  const Mesh* Source = nullptr;
  int SubMesh = 0;
  Matrix4x4 World;                           // mesh to world; unused when Skinning is given
  std::span<const Matrix4x4> Skinning;       // per bone, mesh to world; empty for rigid meshes
  const BlendedVertices* Blended = nullptr;  // replaces the mesh's positions and normals when set
  MaterialShader Shader = MaterialShader::Lit;
  Color BaseColor = Color::White();  // sRGB
  DrawTexture BaseMap;               // none: plain colour
  bool CastShadows = true;
  bool Transparent = false;  // blended over the opaque draws, after them (particles)
};

struct SceneDrawList {
  Matrix4x4 View;  // world to view, right-handed, looking down -z
  Matrix4x4 Projection;
  Vector3 CameraPosition;
  Color Background = Color::Black();  // sRGB

  bool HasLight = false;
  Vector3 LightDirection{0, -1, 0};   // world direction the light travels, unit length
  Color LightColor = Color::White();  // sRGB, before intensity
  float LightIntensity = 1;
  bool Shadows = false;
  float ShadowStrength = 0;

  Color SkyColor{0.5f, 0.5f, 0.5f, 1}, GroundColor{0.5f, 0.5f, 0.5f, 1};  // sRGB
  float AmbientIntensity = 1;
  Color RimColor = Color::White();
  float RimIntensity = 0;

  Bounds ShadowCasterBounds;  // world space; what the shadow map covers
  std::vector<MeshDraw> Draws;  // the opaque ones first, then the transparent ones furthest first

  void Clear() { Draws.clear(); }
};

}  // namespace Engine
