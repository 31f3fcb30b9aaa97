#pragma once
// A render backend that draws nothing: the frame renderer needs one to exist, and the benchmarks
// that measure building draw lists leave the drawing out.

#include "platform/render/RenderBackend.h"

namespace Bench {

class NullRenderBackend final : public Engine::RenderBackend {
 public:
  void BeginFrame(int, int, Engine::Color) override {}
  void DrawScene(const Engine::SceneDrawList&) override {}
  void Draw(const Engine::DrawList&) override {}
  void EndFrame() override {}
  bool ReadPixels(Engine::PixelImage&) override { return false; }
  int DrawCalls() const override { return 0; }
};

}  // namespace Bench
