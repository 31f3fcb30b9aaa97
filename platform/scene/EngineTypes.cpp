#include "platform/scene/EngineTypes.h"

#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/audio/engine/AudioSource.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace Engine {

void RegisterEngineTypes() {
  Sprite::RegisterType();
  Renderer::RegisterType();  // with textures and materials
  AudioClipAsset::RegisterType();
  AudioSource::RegisterType();
}

}  // namespace Engine
