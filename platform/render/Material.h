#pragma once
// How a surface is drawn: a colour and named texture properties ("_BaseMap", "_MainTex", ...), the
// names being those the renderer's shaders read.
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

class Material : public Asset {
 public:
  struct TextureProperty {
    std::string Name;              // the shader property, "_BaseMap"
    Ref<Engine::Texture> Texture;  // may be empty: the property exists but holds no texture
  };

  Engine::Color Color = Engine::Color::White();
  std::vector<TextureProperty> Textures;  // the properties the material has, in data order

  bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
  // Null when the material has no such property or it holds no texture.
  Texture* GetTexture(std::string_view name) const;
  // Sets the property, adding it when the material does not have it yet.
  void SetTexture(std::string_view name, Texture* texture);

  // A new material with this one's colour and properties, named "<name> (Instance)". The caller
  // owns it.
  std::unique_ptr<Material> Clone() const;

  static void RegisterType();

 private:
  const TextureProperty* Find(std::string_view name) const;
};

}  // namespace Engine
