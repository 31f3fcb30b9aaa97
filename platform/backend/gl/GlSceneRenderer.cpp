/*
 * Draws the lit 3D scene: a depth-only pass from the light into a shadow map, then a multisampled
 * colour pass that samples it, resolved at the end into the caller's framebuffer. Meshes are
 * copied to GL buffers when first drawn and again when their version changes; both passes fetch
 * them through VertexArrayFor, so the first one to draw a mesh does the upload. Draws with blended
 * vertices have their own positions and normals but share the mesh's other attributes and indices.
 * The frame counter, raised once per Draw, stamps the buffers in use so that ReleaseUnused can
 * free the others.
 */
#include "platform/backend/gl/GlSceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <vector>

#include "platform/backend/gl/GlProgram.h"
#include "platform/backend/gl/SrgbEncoding.h"
#include "platform/render/Renderer.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

constexpr uint64_t UNUSED_FRAMES = 300;  // buffers not drawn for this long are freed

// Skinned vertices go straight to world space by their bones' weighted matrices, rigid ones by
// the object's matrix. Rigid normals take the matrix's inverse transpose (made once per draw), so a
// box scaled flat keeps upright normals on its sides; skinned ones take the bones' matrices, whose
// scale is taken to be uniform (an inverse per vertex costs too much on a software rasterizer).
constexpr const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aWeights;
layout(location = 4) in uvec4 aBones;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform bool uSkinned;
uniform mat4 uBones[64];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  mat4 toWorld = uModel;
  mat3 normalMatrix = mat3(uNormalMatrix);
  if (uSkinned) {
    uvec4 b = min(aBones, uvec4(63u));
    toWorld = uBones[b.x] * aWeights.x + uBones[b.y] * aWeights.y + uBones[b.z] * aWeights.z +
              uBones[b.w] * aWeights.w;
    normalMatrix = mat3(toWorld);
  }
  vec4 world = toWorld * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

// Light facing the surface gives 1. At a right angle the wrap gives 0.25 / 1.25 = 0.2, the ramp
// gives 0, and their average is 0.1; at a dot product of 0.5 the wrap is 0.6, the ramp is 1, and
// the result is 0.8. Shadow scales only this direct part and the rim that depends on it, so
// ambient light remains: with a strength of 0.6 a fully shadowed point keeps 0.4 of its direct
// light.
constexpr const char* LIT_SHADER = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uBaseColor;
uniform bool uUnlit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uRim;
uniform vec3 uCameraPosition;
uniform mat4 uLightViewProjection;
uniform bool uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uNormalOffset;
out vec4 fragColor;

// 3 x 3 taps, each a bilinear 2 x 2 comparison: a soft edge about four texels wide.
float ShadowVisibility(vec3 n) {
  vec4 p = uLightViewProjection * vec4(vWorld + n * uNormalOffset, 1.0);
  vec3 c = p.xyz / p.w * 0.5 + 0.5;
  if (c.z >= 1.0) return 1.0;
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      sum += texture(uShadowMap, vec3(c.xy + vec2(x, y) * uShadowTexel * 1.5, c.z));
  return sum / 9.0;
}

void main() {
  vec4 base = texture(uTexture, vUv) * uBaseColor;
  if (uUnlit) {
    fragColor = base;  // its opacity counts only for blended draws
    return;
  }
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPosition - vWorld);
  // Wrapped Lambert eased halfway to a two-tone ramp: soft, with a readable light side.
  float wrapped = clamp((dot(n, uLightDirection) + 0.25) / 1.25, 0.0, 1.0);
  float lit = mix(wrapped, smoothstep(0.25, 0.6, wrapped), 0.5);
  if (uShadows) lit *= mix(1.0, ShadowVisibility(n), uShadowStrength);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
  vec3 color = base.rgb * (ambient + uLightColor * lit) + uRim * rim * (0.35 + 0.65 * lit);
  fragColor = vec4(color, 1.0);
}
)";

// Depth is written without any help from the fragment shader, and the shadow framebuffer has no
// colour to fill. Textures are not read, so a see-through part of a picture casts a shadow like
// the rest.
constexpr const char* DEPTH_SHADER = R"(#version 330 core
void main() {}
)";

// Kept apart from the attributes below because blended draws replace just these two fields; the
// other stream can then be shared.
struct GpuVertex {
  Vector3 Position;
  Vector3 Normal;
};
// Eight bytes of texture coordinates, sixteen of weights and eight of bone numbers make the 32
// bytes asserted below.
struct GpuAttributes {
  Vector2 Uv;
  float Weights[4];
  uint16_t Bones[4];
};
static_assert(sizeof(GpuVertex) == 24 && sizeof(GpuAttributes) == 32, "the attribute pointers below");

const void* Offset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

// Attribute pointers are stored in the bound vertex array together with the buffer bound at the
// time of the call, so the caller binds the right vertex array first. Locations 0 and 1 match the
// vertex shader.
void BindVertexStream(unsigned buffer) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, Position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), Offset(offsetof(GpuVertex, Normal)));
}

void BindAttributeStream(unsigned buffer) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuAttributes), Offset(offsetof(GpuAttributes, Uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(GpuAttributes),
                        Offset(offsetof(GpuAttributes, Weights)));
  glEnableVertexAttribArray(4);
  glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, sizeof(GpuAttributes),
                         Offset(offsetof(GpuAttributes, Bones)));
}

void UploadVertices(unsigned buffer, const std::vector<Vector3>& positions,
                    const std::vector<Vector3>& normals, std::vector<GpuVertex>& scratch) {
  scratch.resize(positions.size());
  for (size_t i = 0; i < positions.size(); ++i)
    scratch[i] = {positions[i], i < normals.size() ? normals[i] : Vector3::Up()};
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // New storage goes under the same buffer name, so vertex arrays that already point at this
  // buffer stay valid even when the vertex count changes.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(GpuVertex)), scratch.data(),
               GL_DYNAMIC_DRAW);
}

Vector3 Linear(Color c, float intensity) {
  // Decoded first and scaled afterwards: intensity multiplies light, not the encoded value, and
  // may take the result above 1.
  const Color l = SrgbToLinear(c);
  return {l.r * intensity, l.g * intensity, l.b * intensity};
}

}  // namespace

std::unique_ptr<GlSceneRenderer> GlSceneRenderer::Create(const std::filesystem::path& contentDirectory) {
  std::unique_ptr<GlSceneRenderer> renderer(new GlSceneRenderer(contentDirectory));
  if (!renderer->Build()) return nullptr;
  return renderer;
}

// Only the buffers are touched, not the meshes used as keys, so those may already be gone. The GL
// context has to be current.
GlSceneRenderer::~GlSceneRenderer() {
  for (auto& [mesh, buffers] : _meshes)
    Release(buffers);
  for (auto& [blended, buffers] : _blended) {
    glDeleteVertexArrays(1, &buffers.VertexArray);
    glDeleteBuffers(1, &buffers.Vertices);
  }
  glDeleteProgram(_lit.Id);
  glDeleteProgram(_depth.Id);
  glDeleteFramebuffers(1, &_shadowFramebuffer);
  glDeleteTextures(1, &_shadowMap);
  glDeleteFramebuffers(1, &_framebuffer);
  glDeleteRenderbuffers(1, &_colorBuffer);
  glDeleteRenderbuffers(1, &_depthBuffer);
}

bool GlSceneRenderer::Build() {
  // Both programs share the vertex shader and the Program struct. The depth program lacks most of
  // these uniforms; their locations come back as -1, which glUniform calls ignore.
  for (auto [program, fragment, name] :
       {std::tuple{&_lit, LIT_SHADER, "lit"}, std::tuple{&_depth, DEPTH_SHADER, "depth"}}) {
    Program& p = *program;
    p.Id = LinkProgram(VERTEX_SHADER, fragment, name);
    if (!p.Id) return false;
    const auto at = [&](const char* uniform) { return glGetUniformLocation(p.Id, uniform); };
    p.ViewProjection = at("uViewProjection"), p.Model = at("uModel"), p.NormalMatrix = at("uNormalMatrix");
    p.Skinned = at("uSkinned");
    p.Bones = at("uBones");
    p.BaseColor = at("uBaseColor"), p.Unlit = at("uUnlit"), p.LightDirection = at("uLightDirection");
    p.LightColor = at("uLightColor"), p.Sky = at("uSky"), p.Ground = at("uGround"), p.Rim = at("uRim");
    p.CameraPosition = at("uCameraPosition"), p.LightViewProjection = at("uLightViewProjection");
    p.Shadows = at("uShadows"), p.ShadowStrength = at("uShadowStrength"), p.ShadowTexel = at("uShadowTexel");
    p.NormalOffset = at("uNormalOffset");
  }
  // The loop leaves the depth program current, so the lit one has to be selected again. Its shadow
  // sampler moves to unit 1 because LinkProgram put uTexture on unit 0, and GL refuses to draw
  // when samplers of different types share a unit.
  glUseProgram(_lit.Id);
  glUniform1i(glGetUniformLocation(_lit.Id, "uShadowMap"), 1);

  glGenTextures(1, &_shadowMap);
  glBindTexture(GL_TEXTURE_2D, _shadowMap);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Together with the compare mode below, linear filtering makes each lookup blend four
  // comparisons instead of four depths; the shader's soft edge builds on that.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float farthest[4] = {1, 1, 1, 1};  // outside the map nothing casts a shadow
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // A lookup gives 1, meaning lit, when the point is no farther from the light than the stored
  // depth. The border depth of 1 therefore passes for every point the shader looks up.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &_shadowFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowMap, 0);
  // With no colour attachment, the framebuffer counts as incomplete in OpenGL 3.3 unless its draw
  // and read buffers are set to none.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("the shadow map's framebuffer is not complete");
    return false;
  }

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for more samples than the driver offers would make the storage calls in ResizeTargets
  // fail, so the count is settled here, before the first of them.
  _samples = std::min(MSAA_SAMPLES, static_cast<int>(maxSamples));
  glGenFramebuffers(1, &_framebuffer);
  glGenRenderbuffers(1, &_colorBuffer);
  glGenRenderbuffers(1, &_depthBuffer);
  return true;
}

void GlSceneRenderer::ResizeTargets(int width, int height) {
  if (width == _width && height == _height) return;
  _width = width, _height = height;
  glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
  // Colour and depth need the same sample count, or the framebuffer is not complete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_SRGB8_ALPHA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("the 3D scene's framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is not complete");
}

// Returns the buffers of a mesh, up to date with its current version, and marks them as used in
// this frame. An upload leaves the mesh's vertex array bound, while the early return binds
// nothing, so callers bind what they need themselves.
GlSceneRenderer::MeshBuffers& GlSceneRenderer::BuffersFor(const Mesh& mesh) {
  MeshBuffers& buffers = _meshes[&mesh];
  buffers.LastFrame = _frame;
  // The vertex array is tested too, since a new entry's version could happen to equal the mesh's
  // while nothing has been uploaded.
  if (buffers.Version == mesh.Version() && buffers.VertexArray) return buffers;
  if (!buffers.VertexArray) {
    glGenVertexArrays(1, &buffers.VertexArray);
    glGenBuffers(1, &buffers.Vertices);
    glGenBuffers(1, &buffers.Attributes);
    glGenBuffers(1, &buffers.Indices);
  }
  buffers.Version = mesh.Version();
  // The shader clamps bone numbers to 63, the last entry of its array. Being past the version
  // test, this is logged once per upload and not once per frame.
  if (mesh.BindPoses.size() > MAX_BONES)
    Log::Error("the mesh '" + mesh.Name() + "' has " + std::to_string(mesh.BindPoses.size()) +
               " bones; only " + std::to_string(MAX_BONES) +
               " are drawn skinned, the rest stay with the last");
  // These are shared by all renderers in the process, so uploads have to stay on one thread.
  static std::vector<GpuVertex> vertices;  // upload scratch, kept between uploads
  static std::vector<GpuAttributes> attributes;
  // Bound before the streams and the index buffer, because the calls below record their bindings
  // in it.
  glBindVertexArray(buffers.VertexArray);
  UploadVertices(buffers.Vertices, mesh.Vertices, mesh.Normals, vertices);
  BindVertexStream(buffers.Vertices);
  // The list is as long as the vertices, whatever the mesh lacks. Entries without skinning data
  // keep weights and bones of 0, which the shader does not read for rigid draws.
  attributes.assign(mesh.Vertices.size(), GpuAttributes{});
  for (size_t i = 0; i < attributes.size(); ++i) {
    if (i < mesh.Uv.size()) attributes[i].Uv = mesh.Uv[i];
    if (i < mesh.BoneWeights.size()) {
      const BoneWeight& w = mesh.BoneWeights[i];
      for (int k = 0; k < 4; ++k) {
        attributes[i].Weights[k] = w.Weights[static_cast<size_t>(k)];
        attributes[i].Bones[k] = w.Bones[static_cast<size_t>(k)];
      }
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffers.Attributes);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(attributes.size() * sizeof(GpuAttributes)),
               attributes.data(), GL_STATIC_DRAW);
  BindAttributeStream(buffers.Attributes);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.Indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(uint32_t)),
               mesh.Indices.data(), GL_STATIC_DRAW);
  return buffers;
}

// Picks the vertex array for a draw: the mesh's own, or for blended vertices one that mixes their
// positions and normals with the mesh's attributes and indices. The mesh comes first in either
// case, because its buffers have to exist and its version has to be current before the comparison
// below.
unsigned GlSceneRenderer::VertexArrayFor(const MeshDraw& draw) {
  MeshBuffers& mesh = BuffersFor(*draw.Source);
  if (!draw.Blended) return mesh.VertexArray;
  BlendedBuffers& blended = _blended[draw.Blended];
  blended.LastFrame = _frame;
  // The same blended vertices may be drawn with another mesh, or their mesh may have changed;
  // either way the pointers are set again and the vertices uploaded again.
  const bool newMesh = blended.Source != draw.Source || blended.MeshVersion != mesh.Version;
  if (!blended.VertexArray) {
    glGenVertexArrays(1, &blended.VertexArray);
    glGenBuffers(1, &blended.Vertices);
  }
  glBindVertexArray(blended.VertexArray);
  // While a pose changes and the mesh does not, this upload is all that happens: the pointers
  // still name the same buffer.
  if (blended.Version != draw.Blended->Version || newMesh) {
    static std::vector<GpuVertex> vertices;
    UploadVertices(blended.Vertices, draw.Blended->Positions, draw.Blended->Normals, vertices);
    blended.Version = draw.Blended->Version;
  }
  if (newMesh) {
    BindVertexStream(blended.Vertices);
    // The buffers belong to the mesh and are only referenced here, which is why the destructor and
    // ReleaseUnused delete just the vertex array and the vertices of a blended entry.
    BindAttributeStream(mesh.Attributes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices);
    blended.Source = draw.Source;
    blended.MeshVersion = mesh.Version;
  }
  return blended.VertexArray;
}

void GlSceneRenderer::Release(MeshBuffers& buffers) {
  glDeleteVertexArrays(1, &buffers.VertexArray);
  glDeleteBuffers(1, &buffers.Vertices);
  glDeleteBuffers(1, &buffers.Attributes);
  glDeleteBuffers(1, &buffers.Indices);
}

// Runs on every 300th frame, not on each. A mesh last drawn in frame 299 goes in frame 600, as 599
// < 600; one last drawn in frame 300 stays until frame 900. Buffers thus outlive their last use by
// 301 to 600 frames, and a mesh that returns later is simply uploaded again.
void GlSceneRenderer::ReleaseUnused() {
  if (_frame % UNUSED_FRAMES != 0) return;
  const auto stale = [this](uint64_t last) { return last + UNUSED_FRAMES < _frame; };
  for (auto it = _meshes.begin(); it != _meshes.end();) {
    if (!stale(it->second.LastFrame)) {
      ++it;
      continue;
    }
    Release(it->second);
    // erase returns the next entry, so the iterator moves on here and the loop header has no
    // increment.
    it = _meshes.erase(it);
  }
  // A blended draw also stamps its mesh, so the mesh's stamp is never the older of the two. When a
  // mesh is freed above, the blended entries that refer to its buffers are stale as well and go in
  // this same pass.
  for (auto it = _blended.begin(); it != _blended.end();) {
    if (!stale(it->second.LastFrame)) {
      ++it;
      continue;
    }
    glDeleteVertexArrays(1, &it->second.VertexArray);
    glDeleteBuffers(1, &it->second.Vertices);
    it = _blended.erase(it);
  }
}

// Fits the light's view around a sphere that encloses the shadow casters, so the map covers them
// from any light direction. Also gives the width of one shadow texel in world units, from which
// Draw derives the normal offset.
bool GlSceneRenderer::ShadowMatrices(const SceneDrawList& scene, Matrix4x4& viewProjection,
                                     float& worldTexel) const {
  const Bounds& bounds = scene.ShadowCasterBounds;
  const Vector3 centre = bounds.Center();
  // Half the diagonal of the bounds: a box of 6 x 8 x 0 has a diagonal of 10 and a radius of 5.
  // The minimum keeps the projection from collapsing when the bounds are a single point.
  const float radius = std::max(bounds.Size().Magnitude() * 0.5f, 0.01f);
  const Vector3 direction = scene.LightDirection;
  // A light shining almost straight up or down is nearly parallel to the usual up vector, which
  // would leave the rotation undefined, so another one is used.
  const Vector3 up = std::fabs(direction.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  const Vector3 eye = centre - direction * (radius * 2);
  Matrix4x4 flip;
  flip.At(2, 2) = -1;  // engine forward to OpenGL's -z, as for cameras
  const Matrix4x4 view =
      flip * Matrix4x4::TRS(eye, Quaternion::LookRotation(direction, up), Vector3::One()).Inverse();
  // The eye stands two radii before the centre, so casters lie between one and three radii away,
  // with half a radius to spare at each end. For a radius of 5 that is 5 to 15 inside a range of
  // 2.5 to 17.5.
  viewProjection =
      Matrix4x4::Orthographic(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f) * view;
  worldTexel = 2 * radius / static_cast<float>(SHADOW_MAP_SIZE);
  return true;
}

// The program has to be in use already. Skinned draws leave the model and normal matrices of an
// earlier draw in place, which does no harm as the shader reads them only for rigid ones.
void GlSceneRenderer::SetObjectUniforms(const Program& program, const MeshDraw& draw) {
  const bool skinned = !draw.Skinning.empty();
  glUniform1i(program.Skinned, skinned ? 1 : 0);
  if (skinned) {
    // No more matrices are sent than the uniform array is meant to hold; front() below is valid
    // because the list is not empty.
    const auto count = static_cast<GLsizei>(std::min<size_t>(draw.Skinning.size(), MAX_BONES));
    glUniformMatrix4fv(program.Bones, count, GL_FALSE, &draw.Skinning.front().m[0][0]);
  } else {
    glUniformMatrix4fv(program.Model, 1, GL_FALSE, &draw.World.m[0][0]);
    const Matrix4x4 inverse = draw.World.Inverse();
    Matrix4x4 normals;
    for (int row = 0; row < 3; ++row) {
      // Swapping row and column transposes the inverse. With a height scale of 0.1 the inverse
      // holds 10, so a slanted normal (1, 1, 0) becomes (1, 10, 0), nearly upright as on the
      // flattened surface. Only the upper 3 x 3 part is filled, since the shader takes no more.
      for (int column = 0; column < 3; ++column)
        normals.At(row, column) = inverse.At(column, row);
    }
    glUniformMatrix4fv(program.NormalMatrix, 1, GL_FALSE, &normals.m[0][0]);
  }
}

// Draws the index range of one submesh with the current program, whose uniforms SetObjectUniforms
// must have set before. Fetching the vertex array may upload buffers, so it is bound only after
// that.
void GlSceneRenderer::DrawMesh(const MeshDraw& draw) {
  glBindVertexArray(VertexArrayFor(draw));
  const SubMesh sub = draw.Source->GetSubMesh(draw.SubMesh);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.IndexCount), GL_UNSIGNED_INT,
                 Offset(static_cast<size_t>(sub.FirstIndex) * sizeof(uint32_t)));
}

// Fills the shadow map and returns the number of draw calls. It relies on Draw having turned depth
// test and depth writes on and the scissor off, and leaves its own framebuffer, viewport and
// culling state for Draw to replace.
int GlSceneRenderer::ShadowPass(const SceneDrawList& scene, const Matrix4x4& lightViewProjection) {
  int calls = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
  glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both sides cast, so a single-sided plane still shadows; the offset keeps lit faces from
  // shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(_depth.Id);
  glUniformMatrix4fv(_depth.ViewProjection, 1, GL_FALSE, &lightViewProjection.m[0][0]);
  for (const MeshDraw& draw : scene.Draws) {
    // Unlit surfaces are left out even when they are marked as casting shadows.
    if (!draw.CastShadows || draw.Shader == MaterialShader::Unlit) continue;
    SetObjectUniforms(_depth, draw);
    DrawMesh(draw);
    ++calls;
  }
  // Left on, the offset would also shift the depths of the colour pass.
  glDisable(GL_POLYGON_OFFSET_FILL);
  return calls;
}

int GlSceneRenderer::Draw(const SceneDrawList& scene, int width, int height, unsigned target) {
  ++_frame;
  ResizeTargets(width, height);
  // The interface drawn in the last frame left its own state behind. Depth writes and the scissor
  // matter even to the clears, since glClear obeys both.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  int calls = 0;

  Matrix4x4 lightViewProjection;
  float worldTexel = 0;
  const bool shadows =
      scene.HasLight && scene.Shadows && ShadowMatrices(scene, lightViewProjection, worldTexel);
  // Comes before the scene's framebuffer and viewport are bound, as the pass sets its own.
  if (shadows) calls += ShadowPass(scene, lightViewProjection);

  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glViewport(0, 0, width, height);
  glEnable(GL_FRAMEBUFFER_SRGB);
  const Color background = SrgbToLinear(scene.Background);
  glClearColor(background.r, background.g, background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Engine triangles face the side from which they run clockwise (Mesh.h).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);

  const Program& p = _lit;
  glUseProgram(p.Id);
  // Read from right to left: world to camera first, then camera to clip space.
  const Matrix4x4 viewProjection = scene.Projection * scene.View;
  glUniformMatrix4fv(p.ViewProjection, 1, GL_FALSE, &viewProjection.m[0][0]);
  // Without shadows this is just the default matrix; uShadows is then 0 and the shader does not
  // use it.
  glUniformMatrix4fv(p.LightViewProjection, 1, GL_FALSE, &lightViewProjection.m[0][0]);
  // The scene stores the direction in which the light travels, while the shader's dot product
  // needs the one towards the light.
  const Vector3 toLight = -scene.LightDirection;
  glUniform3f(p.LightDirection, toLight.x, toLight.y, toLight.z);
  // A scene without a light gets a black one, so the same shader serves and ambient and rim light
  // remain.
  const Vector3 light = scene.HasLight ? Linear(scene.LightColor, scene.LightIntensity) : Vector3::Zero();
  glUniform3f(p.LightColor, light.x, light.y, light.z);
  const Vector3 sky = Linear(scene.SkyColor, scene.AmbientIntensity);
  const Vector3 ground = Linear(scene.GroundColor, scene.AmbientIntensity);
  const Vector3 rim = Linear(scene.RimColor, scene.RimIntensity);
  glUniform3f(p.Sky, sky.x, sky.y, sky.z);
  glUniform3f(p.Ground, ground.x, ground.y, ground.z);
  glUniform3f(p.Rim, rim.x, rim.y, rim.z);
  glUniform3f(p.CameraPosition, scene.CameraPosition.x, scene.CameraPosition.y, scene.CameraPosition.z);
  glUniform1i(p.Shadows, shadows ? 1 : 0);
  glUniform1f(p.ShadowStrength, scene.ShadowStrength);
  glUniform1f(p.ShadowTexel, 1.0f / static_cast<float>(SHADOW_MAP_SIZE));
  // The lookup point moves one and a half texels along the normal, measured in world units, so the
  // offset follows the size of the area the map covers.
  glUniform1f(p.NormalOffset, worldTexel * 1.5f);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _shadowMap);
  // Back to unit 0 before the loop, because _textures.Get may bind a texture while uploading and
  // would otherwise push the shadow map off unit 1.
  glActiveTexture(GL_TEXTURE0);
  // The list holds the opaque draws first; the blended ones after them neither write depth nor
  // hide their back faces (a particle square may face either way).
  bool blending = false;
  for (const MeshDraw& draw : scene.Draws) {
    // The switch happens once and is not undone within the loop, so an opaque draw placed after a
    // transparent one would be blended and write no depth.
    if (draw.Transparent && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      // Colours here are not multiplied by their alpha beforehand, unlike the interface's, so the
      // blend function does it.
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
    }
    const Color base = SrgbToLinear(draw.BaseColor);
    glUniform4f(p.BaseColor, base.r, base.g, base.b, base.a);
    glUniform1i(p.Unlit, draw.Shader == MaterialShader::Unlit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, _textures.Get(draw.BaseMap));
    SetObjectUniforms(p, draw);
    DrawMesh(draw);
    ++calls;
  }
  if (blending) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  // Copying from a multisampled framebuffer to a plain one averages the samples. GL requires both
  // rectangles to be the same size for this, so the target must measure width x height.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The interface goes on drawing into the target, flat and in list order, so it stays bound with
  // depth test and culling off.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // With no vertex array bound, a later index buffer binding cannot change the one recorded for
  // the last mesh.
  glBindVertexArray(0);
  // Last, when everything drawn in this frame carries its number and cannot be taken for stale.
  ReleaseUnused();
  return calls;
}

}  // namespace Engine
