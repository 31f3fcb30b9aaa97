#include "platform/render/Material.h"

#include "platform/scene/TypeRegistry.h"

namespace Engine {

const Material::TextureProperty* Material::Find(std::string_view name) const {
  for (const TextureProperty& p : textures) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

Texture* Material::GetTexture(std::string_view name) const {
  const TextureProperty* p = Find(name);
  return p ? p->texture.Get() : nullptr;
}

void Material::SetTexture(std::string_view name, Texture* texture) {
  for (TextureProperty& p : textures) {
    if (p.name == name) {
      p.texture = texture;
      return;
    }
  }
  textures.push_back({std::string(name), texture});
}

std::unique_ptr<Material> Material::Clone() const {
  auto copy = std::make_unique<Material>();
  copy->SetName(Name() + " (Instance)");
  copy->color = color;
  copy->textures = textures;
  return copy;
}

void Material::RegisterType() {
  auto& r = TypeRegistry::Instance();
  Texture::RegisterType();
  r.Record<TextureProperty>("Material.TextureProperty")
      .Field("name", &TextureProperty::name)
      .Field("texture", &TextureProperty::texture);
  r.Asset<Material>("Material").Field("color", &Material::color).Field("textures", &Material::textures);
}

}  // namespace Engine
