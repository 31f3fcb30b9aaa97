#pragma once
// A font as content names it: an asset file {"type": "Font", "fields": {"File": "fonts/x.ttf"}} whose
// glyphs are rendered into the font's atlas as text asks for them.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/Asset.h"
#include "platform/text/GlyphAtlas.h"

namespace Engine {

class FontAsset : public Asset {
 public:
  std::string File;  // .ttf or .otf, relative to the content folder

  // Null when the file was missing or broken (logged once, when it was opened).
  GlyphAtlas* Atlas() const { return _atlas.get(); }
  // Opens a font file directly, for fonts made in code; false (logged) when it cannot be read.
  bool Open(const std::filesystem::path& path, const GlyphAtlasSettings& settings = {});

  void OnLoaded(LoadContext& context) override;
  static void RegisterType();

 private:
  std::unique_ptr<GlyphAtlas> _atlas;
};

}  // namespace Engine
