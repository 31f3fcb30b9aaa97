#pragma once
// An item that puts textures into a renderer's own material copies (a skin, a tattoo); an item
// without textures hides what it customizes.

#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "progression/CustomizationItem.h"

namespace KelTemplateNamespace {

class CustomizationTexture final : public CustomizationItem {
 public:
  struct TextureData {
    CustomizationObjectHolder Texture;                  // of an Engine::Texture
    int MaterialIndex = 0;                              // the renderer's slot, clamped to the slots it has
    std::string MaterialProperty = "_MainTex";          // the property to set
    std::string MaterialFallbackProperty = "_BaseMap";  // used when the material has no MaterialProperty
  };

  const std::vector<TextureData>& Textures() const { return m_textures; }
  Engine::Texture* Texture() const;  // the first entry's texture; null without entries

  // Without entries: switches the renderer off and reports a change. Otherwise switches it on and
  // puts the textures into its own materials (copies made on first use, see Renderer.h); true when
  // any entry replaced a property's texture, even if a later entry put it back. A renderer without
  // material slots only has its switch set.
  bool ApplyTo(Engine::Renderer* renderer) const;

  static void RegisterType();

 private:
  std::vector<TextureData> m_textures;
};

}  // namespace KelTemplateNamespace
