#pragma once
// The OpenGL 3.3 core backend. Frames are drawn into a framebuffer object of the frame's size, so
// offscreen and window frames come out the same and can be read back; a window backend shows each
// finished frame by copying it to the window's framebuffer.
//
// Drawing: one upload of the draw list's vertices (texture coordinates moved into atlas pages) and
// indices per frame, then one draw call per batch of commands with one texture, shader (sprite or
// distance field) and scissor rectangle. Colours are premultiplied (textures when they are uploaded,
// vertex colours in the shader) and blended with ONE, ONE_MINUS_SRC_ALPHA in linear light: textures
// and the render target are sRGB, vertex colours are decoded from sRGB in the vertex shader, and
// frames read back (screenshots) and shown are sRGB bytes.
//
// The 3D scene draws first, through GlSceneRenderer (multisampled, resolved into the frame); the
// interface then draws over it.

#include <filesystem>
#include <memory>

#include "platform/backend/gl/DrawBatcher.h"
#include "platform/backend/gl/GlSceneRenderer.h"
#include "platform/backend/gl/GlTextures.h"
#include "platform/render/RenderBackend.h"

namespace Engine {

class GlRenderBackend final : public RenderBackend {
 public:
  // Needs an OpenGL 3.3 core context current on this thread. Nullptr, with a log line, when there is
  // none or its shaders do not build.
  static std::unique_ptr<GlRenderBackend> Create(const std::filesystem::path& contentDirectory);
  ~GlRenderBackend() override;
  GlRenderBackend(const GlRenderBackend&) = delete;
  GlRenderBackend& operator=(const GlRenderBackend&) = delete;

  // Where EndFrame copies the frame: the window's default framebuffer (or another framebuffer
  // object, which tests read back) of this many pixels, or nowhere (width 0).
  void SetPresentSize(int width, int height, unsigned framebuffer = 0) {
    _presentWidth = width, _presentHeight = height, _presentFramebuffer = framebuffer;
  }

  void BeginFrame(int width, int height, Color clear) override;
  void DrawScene(const SceneDrawList& scene) override;
  void Draw(const DrawList& list) override;
  void EndFrame() override;
  bool ReadPixels(PixelImage& out) override;
  int DrawCalls() const override { return _drawCalls; }
  int AtlasPageCount() const { return _textures.AtlasPageCount(); }
  int SceneSamples() const { return _scene->Samples(); }  // multisampling of the 3D scene

 private:
  struct SpriteProgram {
    unsigned Program = 0;
    int ScreenSize = -1;
  };
  struct DistanceFieldProgram {
    unsigned Program = 0;
    int ScreenSize = -1, Softness = -1, OutlineWidth = -1, OutlineColor = -1;
  };
  explicit GlRenderBackend(const std::filesystem::path& contentDirectory);
  bool Build();
  void ResizeTarget(int width, int height);

  std::filesystem::path _contentDirectory;
  GlTextures _textures;
  std::unique_ptr<GlSceneRenderer> _scene;
  DrawBatcher _batcher;
  unsigned _presentProgram = 0, _presentVertexArray = 0;
  SpriteProgram _sprite;
  DistanceFieldProgram _distanceField;
  unsigned _vertexArray = 0, _vertexBuffer = 0, _indexBuffer = 0;
  unsigned _framebuffer = 0, _colorTexture = 0;
  int _width = 0, _height = 0;  // of the render target
  int _presentWidth = 0, _presentHeight = 0;
  unsigned _presentFramebuffer = 0;
  int _drawCalls = 0;
};

}  // namespace Engine
