/*
 * Looks up, sets and copies a material's texture and colour properties. Textures and extra colours
 * sit in vectors searched from the front by exact name, so the first entry of a name wins. Two
 * colour names bypass the list and go to the Color field, and the main texture is resolved through
 * two names in turn.
 */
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

// Setting null keeps the entry with an empty reference, so HasProperty stays true while GetTexture
// gives null.
void Material::SetTexture(std::string_view name, Texture* texture) {
  for (TextureProperty& p : Textures) {
    if (p.Name == name) {
      p.Texture = texture;
      return;
    }
  }
  Textures.push_back({std::string(name), texture});
}

Texture* Material::MainTexture() const {
  Texture* main = GetTexture(MAIN_TEXTURE);
  // A "_BaseMap" entry that exists but holds no texture falls through to "_MainTex" as well.
  return main ? main : GetTexture(LEGACY_MAIN_TEXTURE);
}

namespace {
bool IsMainColor(std::string_view name) {
  return name == "_BaseColor" || name == "_Color";
}
}  // namespace

Color Material::GetColor(std::string_view name) const {
  // Tested before the list, so an entry named "_Color" inside Colors is never read.
  if (IsMainColor(name)) return Color;
  for (const ColorProperty& p : Colors) {
    if (p.Name == name) return p.Value;
  }
  return Engine::Color::White();
}

void Material::SetColor(std::string_view name, Engine::Color value) {
  if (IsMainColor(name)) {
    Color = value;
    return;
  }
  for (ColorProperty& p : Colors) {
    if (p.Name == name) {
      p.Value = value;
      return;
    }
  }
  Colors.push_back({std::string(name), value});
}

std::unique_ptr<Material> Material::Clone() const {
  auto copy = std::make_unique<Material>();
  copy->SetName(Name() + " (Instance)");
  copy->Shader = Shader;
  copy->Color = Color;
  copy->Colors = Colors;
  // Copies references, so both materials share the textures while each has its own list.
  copy->Textures = Textures;
  return copy;
}

void Material::RegisterType() {
  auto& r = TypeRegistry::Instance();
  Texture::RegisterType();
  r.Record<TextureProperty>("Material.TextureProperty")
      .Field("name", &TextureProperty::Name)
      .Field("texture", &TextureProperty::Texture);
  r.Record<ColorProperty>("Material.ColorProperty")
      .Field("name", &ColorProperty::Name)
      .Field("value", &ColorProperty::Value);
  r.Enum<MaterialShader>("MaterialShader", {{"Lit", 0}, {"Unlit", 1}});
  r.Asset<Material>("Material")
      .Field("shader", &Material::Shader)
      .Field("color", &Material::Color)
      .Field("colors", &Material::Colors)
      .Field("textures", &Material::Textures);
}

}  // namespace Engine
