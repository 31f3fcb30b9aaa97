#pragma once
// One cosmetic item of the shop (a configuration asset), and the holder through which an item
// refers to the engine objects it puts on the player: directly, or by a path for the resource
// loader. The kinds are CustomizationSceneObject, CustomizationMaterial and CustomizationTexture.

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Resources.h"
#include "platform/scene/TypeRegistry.h"

namespace KelTemplateNamespace {

// Exactly one of the two is normally set; with neither, GetObject yields null.
struct CustomizationObjectHolder {
  Engine::Ref<Engine::Object> EngineObject;  // a template object, a component, a material or a texture
  std::string ResourcesPath;                 // resource name under content/resources, without ".json"

  // The held object as a T. A template object stands for its component of type T and a component
  // for its object; without an object (or when it was destroyed) the resource at `resourcesPath`
  // is loaded. Null when none fits.
  template <class T>
  T* GetObject() const;
  // Names nothing (an object that was set but is gone names nothing too).
  bool IsEmpty() const { return !EngineObject && ResourcesPath.empty(); }

  static void RegisterType();
};

class CustomizationItem : public Engine::Asset {
 public:
  const std::string& ID() const { return m_ID; }
  int64_t Price() const { return m_Price; }  // 0 or less: free, counts as owned
  Engine::Sprite* Icon() const { return m_Icon.Get(); }
  // The asset's own name: its resource name without folders ("Items/Hat/Cap" gives "Cap"). The
  // shop reports items to analytics by it.
  std::string AssetName() const {
    const size_t slash = Name().find_last_of('/');
    return slash == std::string::npos ? Name() : Name().substr(slash + 1);
  }
  // The owning tab's category, assigned when a shop configuration is installed.
  const std::string& Category() const { return m_Category; }
  void SetCategory(std::string category) { m_Category = std::move(category); }

  // Replaces the price in memory; the asset file keeps its own.
  void UpdatePrice(int64_t price) { m_Price = price; }

 protected:
  CustomizationItem() = default;  // always one of the kinds

  // Declares the fields every kind shares; each kind calls it when it registers.
  template <class T>
  static Engine::TypeRegistry::Builder<T>& DeclareItemFields(Engine::TypeRegistry::Builder<T>& builder) {
    return builder.Field("m_ID", &CustomizationItem::m_ID)
        .Field("m_Price", &CustomizationItem::m_Price)
        .Field("m_Icon", &CustomizationItem::m_Icon);
  }

 private:
  std::string m_ID;     // unique across all tabs; the item's key in the save file
  int64_t m_Price = 0;  // coins
  Engine::Ref<Engine::Sprite> m_Icon;
  std::string m_Category;  // not stored in the asset
};

template <class T>
T* CustomizationObjectHolder::GetObject() const {
  Engine::Object* object = EngineObject.Get();
  if (!object) return ResourcesPath.empty() ? nullptr : Engine::Resources::Current().Load<T>(ResourcesPath);
  if (T* t = dynamic_cast<T*>(object)) return t;
  if constexpr (std::is_base_of_v<Engine::Component, T>) {
    if (auto* sceneObject = dynamic_cast<Engine::SceneObject*>(object)) return sceneObject->GetComponent<T>();
  }
  if constexpr (std::is_same_v<T, Engine::SceneObject>) {
    if (auto* component = dynamic_cast<Engine::Component*>(object)) return &component->GetSceneObject();
  }
  return nullptr;
}

}  // namespace KelTemplateNamespace
