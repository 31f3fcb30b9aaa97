#pragma once
// Draws a frame at the loop's render step: the 3D scene seen by the main camera (Camera.h), then every
// root canvas of the active and the persistent scene in sorting order, lowest first. Without a main
// camera no 3D scene is drawn and the frame is cleared to CLEAR_COLOR.
// The 3D scene holds every enabled renderer with a mesh on an active object, one draw per submesh.
// Inside a canvas, graphics draw in hierarchy order: an object before its children, children in
// sibling order, so later siblings cover earlier ones. Inactive objects and disabled graphics draw
// nothing; nested canvases draw as part of the canvas above them.

#include <vector>

#include "platform/draw/DrawList.h"
#include "platform/math/Color.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneDrawList.h"

namespace Engine {

class Canvas;
class SceneManager;
class SceneObject;

class FrameRenderer {
 public:
  static constexpr Color CLEAR_COLOR{0, 0, 0, 1};

  explicit FrameRenderer(RenderBackend& backend) : _backend(backend) {}

  // Draws one frame of this many pixels through the backend.
  void Render(SceneManager& scenes, int width, int height) { Draw(scenes, width, height, true); }
  // The same frame without the interface: what the main camera sees (pictures of a level).
  void RenderScene(SceneManager& scenes, int width, int height) { Draw(scenes, width, height, false); }
  // Clears `list` and fills it with the interface of every root canvas, in drawing order.
  void PopulateInterface(SceneManager& scenes, DrawList& list);
  // Fills `scene` with what the main camera sees in a frame of this many pixels; false (and
  // `scene` empty) when there is no main camera. Skinning and blend shapes are brought up to date.
  bool PopulateScene(SceneManager& scenes, int width, int height, SceneDrawList& scene);

  const DrawList& InterfaceList() const { return _interface; }  // the last frame's
  const SceneDrawList& SceneList() const { return _scene; }     // the last frame's

 private:
  void Draw(SceneManager& scenes, int width, int height, bool withInterface);

  RenderBackend& _backend;
  DrawList _interface;
  SceneDrawList _scene;
  std::vector<Canvas*> _canvases;  // reused every frame, so steady frames allocate nothing
};

}  // namespace Engine
