#include "platform/scene/EngineTypes.h"

#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/audio/engine/AudioSource.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/NonDrawingGraphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/TextLabel.h"

namespace Engine {

void RegisterEngineTypes() {
  Sprite::RegisterType();
  Renderer::RegisterType();  // with textures and materials
  AudioClipAsset::RegisterType();
  AudioSource::RegisterType();
  Canvas::RegisterType();
  ScreenRect::RegisterType();
  Image::RegisterType();
  FontAsset::RegisterType();
  TextLabel::RegisterType();
  CanvasScaler::RegisterType();
  FadeGroup::RegisterType();
  RectMask::RegisterType();
  NonDrawingGraphic::RegisterType();
  Button::RegisterType();
}

}  // namespace Engine
