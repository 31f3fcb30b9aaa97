#include "platform/render/Material.h"

#include "platform/scene/TypeRegistry.h"

namespace Engine {

const Material::TextureProperty* Material::Find(std::string_view name) const {
  for (const TextureProperty& p : Textures) {
    if (p.Name == name) return &p;
  }
  return nullptr;
}

Texture* Material::GetTexture(std::string_view name) const {
  const TextureProperty* p = Find(name);
  return p ? p->Texture.Get() : nullptr;
}

void Material::SetTexture(std::string_view name, Texture* texture) {
  for (TextureProperty& p : Textures) {
    if (p.Name == name) {
      p.Texture = texture;
      return;
    }
  }
  Textures.push_back({std::string(name), texture});
}

std::unique_ptr<Material> Material::Clone() const {
  auto copy = std::make_unique<Material>();
  copy->SetName(Name() + " (Instance)");
  copy->Color = Color;
  copy->Textures = Textures;
  return copy;
}

void Material::RegisterType() {
  auto& r = TypeRegistry::Instance();
  Texture::RegisterType();
  r.Record<TextureProperty>("Material.TextureProperty")
      .Field("name", &TextureProperty::Name)
      .Field("texture", &TextureProperty::Texture);
  r.Asset<Material>("Material").Field("color", &Material::Color).Field("textures", &Material::Textures);
}

}  // namespace Engine
