/*
 * Resolves the asset's file name inside the content folder when it loads and decodes it into the
 * clip that sources play, reporting failures through the load context.
 */
#include "platform/audio/engine/AudioClipAsset.h"

#include "platform/scene/LoadContext.h"
#include "platform/scene/Resources.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

void AudioClipAsset::OnLoaded(LoadContext& context) {
  context.SetField("file");
  const std::optional<std::filesystem::path> path = Resources::Current().ContentFile(File);
  if (!path) {
    context.Error("expected a sound file inside the content folder, found '" + File + "'");
    // _clip stays as it was, so a newly created asset keeps a null clip and Length() gives 0.
    return;
  }
  _clip = AudioClip::LoadWav(*path,
                             [&context](std::string_view message) { context.Error(std::string(message)); });
}

void AudioClipAsset::RegisterType() {
  TypeRegistry::Instance().Asset<AudioClipAsset>("AudioClip").Field("file", &AudioClipAsset::File);
}

}  // namespace Engine
