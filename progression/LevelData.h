#pragma once
// Abstract base of level-definition assets: a level's scene name and its picture, both set in data.
// The game itself reads level lists from GalleryConfiguration; games built on the template may
// describe their levels with assets derived from this one.

#include <string>
#include <type_traits>

#include "platform/object/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"
#include "platform/scene/TypeRegistry.h"

namespace KelTemplateNamespace {

class LevelData : public Engine::Asset {
 public:
  ~LevelData() override = 0;

  const std::string& ID() const { return m_ID; }
  Engine::Sprite* Icon() const { return m_Icon.Get(); }

  // The registry makes instances of every asset type it lists, so this abstract base is not listed
  // itself; a derived asset declares the base's fields with its own:
  //   LevelData::DeclareFields(registry.Asset<NeckLevel>("NeckLevel")).Field("m_turnLimit", ...);
  template <class Derived>
  static Engine::TypeRegistry::Builder<Derived> DeclareFields(
      Engine::TypeRegistry::Builder<Derived> builder) {
    static_assert(std::is_base_of_v<LevelData, Derived>, "only level assets carry the level fields");
    builder.Field("m_ID", &LevelData::m_ID).Field("m_Icon", &LevelData::m_Icon);
    return builder;
  }

 protected:
  LevelData() = default;

 private:
  std::string m_ID;                    // the level's scene name
  Engine::Ref<Engine::Sprite> m_Icon;  // the level's picture
};

}  // namespace KelTemplateNamespace
