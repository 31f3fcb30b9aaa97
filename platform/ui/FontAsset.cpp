/*
 * Loads a font's glyph atlas, from a path given in code or from the content file the asset names,
 * with separate error sinks for the load and for later problems.
 */
#include "platform/ui/FontAsset.h"

#include "platform/scene/LoadContext.h"
#include "platform/scene/Resources.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {
// Problems found after opening (a full atlas) name the font, since no data file is being read then.
FontFace::ErrorSink LaterProblems(const std::string& font) {
  // Captures the name by value, as the sink may run after the caller's string is gone.
  return [font](std::string_view message) { Log::Error("font '" + font + "': " + std::string(message)); };
}
}  // namespace

bool FontAsset::Open(const std::filesystem::path& path, const GlyphAtlasSettings& settings) {
  // Replaces any earlier atlas even when loading fails, which ends pointers got from Atlas().
  _atlas = GlyphAtlas::Load(
      path, settings, [](std::string_view message) { Log::Error(message); }, LaterProblems(path.string()));
  return _atlas != nullptr;
}

void FontAsset::OnLoaded(LoadContext& context) {
  context.SetField("File");
  const std::optional<std::filesystem::path> path = Resources::Current().ContentFile(File);
  if (!path) {
    context.Error("expected a font file inside the content folder, found '" + File + "'");
    return;
  }
  // The first sink refers to the context, so it is only good during this call.
  _atlas = GlyphAtlas::Load(
      *path, {}, [&context](std::string_view message) { context.Error(std::string(message)); },
      LaterProblems(File));
}

void FontAsset::RegisterType() {
  TypeRegistry::Instance().Asset<FontAsset>("Font").Field("File", &FontAsset::File);
}

}  // namespace Engine
