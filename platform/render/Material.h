#pragma once
// How a surface is drawn: a shading kind, a colour and named texture properties ("_BaseMap",
// "_MainTex", ...), the names being those the renderer's shaders read.
//
// The main colour answers to both "_BaseColor" and "_Color"; other colour names are properties of
// their own. The shaders sample the main texture from "_BaseMap", or from "_MainTex" when the
// material has no texture under "_BaseMap"; texture names are otherwise exact.
//
// A material asset is shared by every renderer that uses it; a renderer's own material is a copy
// made with Clone (see Renderer.h).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/object/Ref.h"
#include "platform/render/Texture.h"
#include "platform/scene/Asset.h"

namespace Engine {

enum class MaterialShader {
  Lit = 0,    // the soft key light with shadows, the hemisphere fill and the rim light
  Unlit = 1,  // the colour and texture as they are (backdrops, glowing things)
};

class Material : public Asset {
 public:
  static constexpr const char* MAIN_TEXTURE = "_BaseMap";
  static constexpr const char* LEGACY_MAIN_TEXTURE = "_MainTex";

  struct ColorProperty {
    std::string Name;
    Engine::Color Value = Engine::Color::White();
  };
  struct TextureProperty {
    std::string Name;              // the shader property, "_BaseMap"
    Ref<Engine::Texture> Texture;  // may be empty: the property exists but holds no texture
  };

  MaterialShader Shader = MaterialShader::Lit;
  Engine::Color Color = Engine::Color::White();  // sRGB, the main colour
  std::vector<ColorProperty> Colors;             // colours other than the main one
  std::vector<TextureProperty> Textures;         // the properties the material has, in data order

  bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
  // Null when the material has no such property or it holds no texture.
  Texture* GetTexture(std::string_view name) const;
  // Sets the property, adding it when the material does not have it yet.
  void SetTexture(std::string_view name, Texture* texture);
  // The texture the shaders sample as the main one (see above); null for none.
  Texture* MainTexture() const;

  // White for a name the material has no colour under.
  Engine::Color GetColor(std::string_view name) const;
  // Sets the main colour for "_BaseColor" or "_Color", else the named property (added if new).
  void SetColor(std::string_view name, Engine::Color value);

  // A new material with this one's colour and properties, named "<name> (Instance)". The caller
  // owns it.
  std::unique_ptr<Material> Clone() const;

  static void RegisterType();

 private:
  const TextureProperty* Find(std::string_view name) const;
};

}  // namespace Engine
