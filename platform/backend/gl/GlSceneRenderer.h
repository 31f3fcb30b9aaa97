#pragma once
// Draws the 3D scene of a frame: a shadow pass from the directional light into a depth map that
// covers the shadow casters, then the meshes, lit, into a multisampled framebuffer that is resolved
// into the frame. Skinning runs in the vertex shader (up to MAX_BONES bones a mesh); blended
// vertices arrive from the CPU and are uploaded when their version changes.
//
// Shading, for a bright casual look: a soft Lambert term (wrapped and eased towards a two-tone
// ramp) from the key light, darkened by the shadow map with a 3 x 3 percentage-closer filter;
// a hemisphere fill from the sky and ground colours; and a rim light on edges turned away from the
// camera. Everything is in linear light; the frame stores sRGB.
//
// Meshes and blended vertices are uploaded once per version and kept; entries not drawn for a
// while are freed. Needs the GL context current while it lives.

#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/backend/gl/GlMaterialTextures.h"
#include "platform/render/SceneDrawList.h"

namespace Engine {

class GlSceneRenderer {
 public:
  static constexpr int MAX_BONES = 64;
  static constexpr int SHADOW_MAP_SIZE = 2048;
  static constexpr int MSAA_SAMPLES = 4;  // fewer when the driver offers fewer

  // Nullptr, with a log line, when the shaders do not build.
  static std::unique_ptr<GlSceneRenderer> Create(const std::filesystem::path& contentDirectory);
  ~GlSceneRenderer();
  GlSceneRenderer(const GlSceneRenderer&) = delete;
  GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

  // Draws the scene and resolves it into `target` (a framebuffer of width x height pixels with an
  // sRGB colour buffer). Returns the draw calls taken.
  int Draw(const SceneDrawList& scene, int width, int height, unsigned target);
  int Samples() const { return _samples; }

 private:
  struct Program {
    unsigned Id = 0;
    int ViewProjection = -1, Model = -1, NormalMatrix = -1, Skinned = -1, Bones = -1;
    int BaseColor = -1, Unlit = -1, LightDirection = -1, LightColor = -1, Sky = -1, Ground = -1;
    int Rim = -1, CameraPosition = -1, LightViewProjection = -1, Shadows = -1, ShadowStrength = -1;
    int ShadowTexel = -1, NormalOffset = -1;
  };
  struct MeshBuffers {
    unsigned VertexArray = 0, Vertices = 0, Attributes = 0, Indices = 0;
    uint64_t Version = 0;
    uint64_t LastFrame = 0;
  };
  struct BlendedBuffers {
    unsigned VertexArray = 0, Vertices = 0;
    uint64_t Version = 0;
    const Mesh* Source = nullptr;
    uint64_t MeshVersion = 0;
    uint64_t LastFrame = 0;
  };

  explicit GlSceneRenderer(const std::filesystem::path& contentDirectory) : _textures(contentDirectory) {}
  bool Build();
  void ResizeTargets(int width, int height);
  // The vertex array to draw a mesh (or its blended vertices) with, uploading what changed.
  unsigned VertexArrayFor(const MeshDraw& draw);
  MeshBuffers& BuffersFor(const Mesh& mesh);
  void Release(MeshBuffers& buffers);
  void ReleaseUnused();
  // The light's view and projection that cover the shadow casters; false when there are none.
  bool ShadowMatrices(const SceneDrawList& scene, Matrix4x4& viewProjection, float& worldTexel) const;
  void SetObjectUniforms(const Program& program, const MeshDraw& draw);
  void DrawMesh(const MeshDraw& draw);
  int ShadowPass(const SceneDrawList& scene, const Matrix4x4& lightViewProjection);

  GlMaterialTextures _textures;
  Program _lit, _depth;
  unsigned _shadowFramebuffer = 0, _shadowMap = 0;
  unsigned _framebuffer = 0, _colorBuffer = 0, _depthBuffer = 0;
  int _width = 0, _height = 0, _samples = 0;
  std::unordered_map<const Mesh*, MeshBuffers> _meshes;
  std::unordered_map<const BlendedVertices*, BlendedBuffers> _blended;
  uint64_t _frame = 0;
};

}  // namespace Engine
