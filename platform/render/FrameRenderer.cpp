/*
 * Builds a frame from the active and persistent scenes as two lists, the interface's graphics and
 * the 3D draws, and hands them to the backend. Both lists are cleared and refilled on each use, by
 * depth-first walks that skip an inactive object with everything below it. The 3D walk also picks
 * up the lights, where the first one found wins, and the box around the shadow casters. Draw fills
 * the lists before it begins the frame, since the clear colour comes from the camera found on the
 * way.
 */
#include "platform/render/FrameRenderer.h"

#include <algorithm>

#include "platform/object/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceContext.h"

namespace Engine {

namespace {

// Draws an object's graphics and then its children's, each with the fade groups' alpha and the masks'
// clip of everything above it and of its own object.
void PopulateSubtree(const SceneObject& object, DrawList& list, const GraphicDrawContext& above) {
  // Checking the object's own flag is enough below the starting object, as an inactive parent has
  // already ended the walk.
  if (!object.ActiveSelf()) return;
  // Each object gets its own context and leaves its parent's unchanged, so one sibling's fade or
  // mask does not leak into the next.
  const GraphicDrawContext context = InterfaceContext::Enter(object, above);
  if (context.Alpha <= 0) return;  // faded out or clipped away: nothing below shows
  for (int i = 0; i < object.ComponentCount(); ++i) {
    const auto* graphic = dynamic_cast<const Graphic*>(&object.GetComponentAt(i));
    if (graphic && graphic->IsActiveAndEnabled()) graphic->PopulateDrawList(list, context);
  }
  const Node& node = object.GetNode();
  for (int i = 0; i < node.ChildCount(); ++i)
    PopulateSubtree(node.GetChild(i).GetSceneObject(), list, context);
}

// Widens the bounds to take in a point. The first point replaces the bounds, so that their initial
// value does not count: (5, 5, 5) and then (7, 4, 5) give a Min of (5, 4, 5) and a Max of (7, 5,
// 5).
void Grow(Bounds& bounds, bool& empty, Vector3 p) {
  if (empty) {
    bounds = {p, p};
    empty = false;
    return;
  }
  bounds.Min = {std::min(bounds.Min.x, p.x), std::min(bounds.Min.y, p.y), std::min(bounds.Min.z, p.z)};
  bounds.Max = {std::max(bounds.Max.x, p.x), std::max(bounds.Max.y, p.y), std::max(bounds.Max.z, p.z)};
}

// The bits of the corner number choose Max or Min for x, y and z: corner 5, binary 101, is Max.x,
// Min.y, Max.z. All eight corners are transformed because under a rotation any of them can become
// the outermost.
void GrowByBox(Bounds& bounds, bool& empty, const Bounds& box, const Matrix4x4& toWorld) {
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 p{corner & 1 ? box.Max.x : box.Min.x, corner & 2 ? box.Max.y : box.Min.y,
                    corner & 4 ? box.Max.z : box.Min.z};
    Grow(bounds, empty, toWorld.MultiplyPoint3x4(p));
  }
}

// Gathers the renderers, the particles, the key light and the ambient light under an object,
// depth first. Particles face the camera, whose rotation it is given.
class SceneGatherer {
 public:
  SceneGatherer(SceneDrawList& scene, Quaternion cameraRotation)
      : _scene(scene), _cameraRotation(cameraRotation) {}

  void Visit(const SceneObject& object) {
    if (!object.ActiveSelf()) return;
    for (int i = 0; i < object.ComponentCount(); ++i) {
      Component& component = object.GetComponentAt(i);
      if (!component.IsActiveAndEnabled()) continue;
      if (auto* renderer = dynamic_cast<Renderer*>(&component)) {
        Add(*renderer);
      } else if (auto* particles = dynamic_cast<ParticleRenderer*>(&component)) {
        Add(*particles);
      } else if (auto* light = dynamic_cast<DirectionalLight*>(&component); light && !_scene.HasLight) {
        // This flag lives in the draw list and makes the walk pass over later directional lights,
        // so it must be false before the first Visit.
        _scene.HasLight = true;
        _scene.LightDirection = light->GetNode().Forward().Normalized();
        _scene.LightColor = light->LightColor;
        _scene.LightIntensity = light->Intensity;
        _scene.Shadows = light->Shadows;
        _scene.ShadowStrength = light->ShadowStrength;
      } else if (auto* ambient = dynamic_cast<AmbientLight*>(&component); ambient && !_hasAmbient) {
        // The draw list already holds default ambient values, so whether a real ambient light was
        // found is tracked in the gatherer.
        _hasAmbient = true;
        _scene.SkyColor = ambient->SkyColor;
        _scene.GroundColor = ambient->GroundColor;
        _scene.AmbientIntensity = ambient->Intensity;
        _scene.RimColor = ambient->RimColor;
        _scene.RimIntensity = ambient->RimIntensity;
      }
    }
    const Node& node = object.GetNode();
    for (int i = 0; i < node.ChildCount(); ++i)
      Visit(node.GetChild(i).GetSceneObject());
  }

  bool NoCasters() const { return _noCasters; }

 private:
  void Add(Renderer& renderer) {
    const Mesh* mesh = renderer.GetMesh();
    if (!mesh || mesh->Indices.empty()) return;
    // One draw serves all submeshes: the placement, skinning and shadow fields are set once, the
    // loop below changes the rest, and each push_back stores a copy.
    MeshDraw draw;
    draw.Source = mesh;
    draw.World = renderer.GetNode().LocalToWorldMatrix();
    draw.CastShadows = renderer.CastShadows();
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer)) {
      draw.Skinning = skinned->UpdateSkinningMatrices();
      draw.Blended = skinned->UpdateBlendedVertices();
    }
    if (draw.CastShadows) {
      // A skinned mesh lies within its bounds carried by any of its bones: a loose box, but safe.
      if (draw.Skinning.empty()) {
        GrowByBox(_scene.ShadowCasterBounds, _noCasters, mesh->Bounds(), draw.World);
      } else {
        for (const Matrix4x4& bone : draw.Skinning)
          GrowByBox(_scene.ShadowCasterBounds, _noCasters, mesh->Bounds(), bone);
      }
    }
    for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
      // Submeshes beyond the last material reuse it: three submeshes with two materials take
      // materials 0, 1 and 1.
      const Material* material = renderer.SharedMaterialAt(std::min(sub, renderer.MaterialCount() - 1));
      draw.SubMesh = sub;
      // A submesh without a material is still drawn, lit and white with a default texture.
      draw.Shader = material ? material->Shader : MaterialShader::Lit;
      draw.BaseColor = material ? material->Color : Color::White();
      const Texture* texture = material ? material->MainTexture() : nullptr;
      draw.BaseMap = texture ? texture->GetDrawTexture() : DrawTexture{};
      _scene.Draws.push_back(draw);
    }
  }

  void Add(const ParticleRenderer& renderer) {
    const auto* system = renderer.GetComponent<ParticleSystem>();
    if (!system || system->ParticleCount() == 0) return;
    // Local particles are carried by the node, others already have world positions. The matrix is
    // applied to the position only; the quad's turn and size are set separately below.
    const Matrix4x4 toWorld = system->SimulationSpace == ParticleSpace::Local
                                  ? renderer.GetNode().LocalToWorldMatrix()
                                  : Matrix4x4::Identity();
    MeshDraw draw;
    draw.Source = &ParticleRenderer::Quad();
    draw.Shader = MaterialShader::Unlit;
    draw.CastShadows = false;
    // Sends the quads to the sorted tail of the list in PopulateScene.
    draw.Transparent = true;
    const Engine::Texture* texture = renderer.Texture.Get();
    draw.BaseMap = texture ? texture->GetDrawTexture() : DrawTexture{};
    for (const Particle& particle : system->Particles()) {
      const float size = system->SizeOf(particle);
      // The product spins the quad about its own z axis first and then turns it with the camera,
      // so it stays parallel to the view plane. The other order would spin it about the world's z
      // axis.
      draw.World =
          Matrix4x4::TRS(toWorld.MultiplyPoint3x4(particle.Position),
                         _cameraRotation * Quaternion::Euler(0, 0, particle.Rotation), {size, size, size});
      draw.BaseColor = system->ColorOf(particle);
      _scene.Draws.push_back(draw);
    }
  }

  SceneDrawList& _scene;
  Quaternion _cameraRotation;
  bool _hasAmbient = false;
  bool _noCasters = true;
};

}  // namespace

// Returns false when there is no main camera; the list is then cleared but has no view set, so the
// caller must not draw it.
bool FrameRenderer::PopulateScene(SceneManager& scenes, int width, int height, SceneDrawList& scene) {
  scene.Clear();
  const Camera* camera = Camera::FindMain(scenes);
  if (!camera) return false;
  scene.View = camera->WorldToCameraMatrix();
  // The aspect follows the size passed in rather than the display's. A height of 0 counts as 1 to
  // avoid dividing by zero.
  scene.Projection =
      camera->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1));
  scene.CameraPosition = camera->GetNode().Position();
  scene.Background = camera->BackgroundColor;
  // Defaults go in before the walk, which overwrites them only where it finds a light. Without an
  // ambient light the scene gets even mid grey from above and below, and no rim.
  scene.HasLight = false;
  scene.Shadows = false;
  scene.SkyColor = scene.GroundColor = {0.5f, 0.5f, 0.5f, 1};
  scene.AmbientIntensity = 1;
  scene.RimIntensity = 0;
  scene.ShadowCasterBounds = {};
  SceneGatherer gatherer(scene, camera->GetNode().Rotation());
  // The active scene is visited first, so its lights take precedence over the persistent scene's.
  for (Scene* s : {&scenes.ActiveScene(), &scenes.PersistentScene()}) {
    for (int i = 0; i < s->RootCount(); ++i)
      gatherer.Visit(*s->GetRoot(i));
  }
  // Without casters the bounds were never grown and enclose nothing to fit shadows to, so shadows
  // go off whatever the light asks for.
  if (gatherer.NoCasters()) scene.Shadows = false;
  // Blended draws go last, the furthest first, so nearer ones blend over them.
  const auto transparent = std::partition(scene.Draws.begin(), scene.Draws.end(),
                                          [](const MeshDraw& d) { return !d.Transparent; });
  const Vector3 eye = scene.CameraPosition;
  // Squared distances sort the same as real ones: origins 2 and 5 units away compare as 4 and 25,
  // and the 25 goes first. Draws at equal distance come in no fixed order.
  std::sort(transparent, scene.Draws.end(), [eye](const MeshDraw& a, const MeshDraw& b) {
    return (a.World.MultiplyPoint3x4({}) - eye).SqrMagnitude() >
           (b.World.MultiplyPoint3x4({}) - eye).SqrMagnitude();
  });
  return true;
}

void FrameRenderer::PopulateInterface(SceneManager& scenes, DrawList& list) {
  list.Clear();
  // Walks start at root canvases only; a canvas nested below one is reached through its parents
  // and would be drawn twice if it also started a walk.
  Canvas::CollectRootCanvases(scenes, _canvases);
  for (const Canvas* canvas : _canvases)
    PopulateSubtree(canvas->GetSceneObject(), list, {});
}

void FrameRenderer::Draw(SceneManager& scenes, int width, int height, bool withInterface) {
  if (withInterface) PopulateInterface(scenes, _interface);
  const bool hasScene = PopulateScene(scenes, width, height, _scene);
  // Without a camera the frame is cleared to CLEAR_COLOR and the scene is skipped, but the
  // interface can still be drawn.
  _backend.BeginFrame(width, height, hasScene ? _scene.Background : CLEAR_COLOR);
  if (hasScene) _backend.DrawScene(_scene);
  // The interface is drawn after the scene so that it lies on top.
  if (withInterface) _backend.Draw(_interface);
  _backend.EndFrame();
}

}  // namespace Engine
