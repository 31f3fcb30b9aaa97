#pragma once
// A canvas on a test screen with images placed on it, for tests that read what graphics draw.

#include <memory>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/scene/EngineTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "tests/support/TestWorld.h"

namespace Testing {

class CanvasFixture {
 public:
  explicit CanvasFixture(int width = 400, int height = 400) {
    Engine::RegisterEngineTypes();  // sprites from data files
    _world.World().GetDisplay().SetSize(width, height);
    Canvas = Engine::SceneObject::Create("Canvas");
    Canvas->AddComponent<Engine::Canvas>();
    Canvas->AddComponent<Engine::ScreenRect>();
  }

  // An image whose rectangle is `area` in screen pixels, anchored at the canvas's lower left.
  Engine::Image* AddImage(const Engine::Rect& area, Engine::SceneObject* parent = nullptr,
                          const std::string& name = "Image") {
    Engine::SceneObject* object = Engine::SceneObject::Create(name, &(parent ? parent : Canvas)->GetNode());
    auto* rect = object->AddComponent<Engine::ScreenRect>();
    rect->AnchorMin = rect->AnchorMax = rect->Pivot = {0, 0};
    rect->AnchoredPosition = area.Position();
    rect->SizeDelta = area.Size();
    return object->AddComponent<Engine::Image>();
  }

  // A sprite of an image of `textureSize` pixels that is never read from a file.
  Engine::Sprite* MakeSprite(Engine::Vector2 textureSize, Engine::Rect region = {},
                             const std::string& texture = "images/test.png") {
    auto sprite = std::make_unique<Engine::Sprite>();
    sprite->Texture = texture;
    sprite->Rect = region;
    sprite->SetTextureSize(textureSize);
    return _world.World().GetResources().Adopt(std::move(sprite));
  }

  TestWorld& World() { return _world; }
  Engine::SceneObject* Canvas = nullptr;

 private:
  TestWorld _world;
};

}  // namespace Testing
