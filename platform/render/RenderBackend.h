#pragma once
// The seam between the renderer and the graphics API. The renderer fills draw lists each frame and
// hands them over in drawing order; a backend (OpenGL in platform/backend/gl) turns them into pixels
// in a render target of the frame's size and shows it, or keeps it for reading back.

#include "platform/draw/DrawList.h"
#include "platform/math/Color.h"
#include "platform/render/SceneDrawList.h"

namespace Engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // Starts a frame of this many pixels, cleared to `clear`.
  virtual void BeginFrame(int width, int height, Color clear) = 0;
  // Draws the 3D scene over the whole frame, replacing what it holds (the scene's background fills
  // the rest). Called at most once a frame, before the interface.
  virtual void DrawScene(const SceneDrawList& scene) = 0;
  // Draws screen-space triangles over what the frame holds.
  virtual void Draw(const DrawList& list) = 0;
  // Finishes the frame and shows it where the backend shows frames (a window, or nowhere).
  virtual void EndFrame() = 0;

  // The last finished frame as RGBA rows from the top; false when there is none.
  virtual bool ReadPixels(PixelImage& out) = 0;
  // Draw calls the last frame took.
  virtual int DrawCalls() const = 0;
};

}  // namespace Engine
