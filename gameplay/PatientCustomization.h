#pragma once
// Puts the shop's worn items on the level's patient: when the level starts, and again whenever the
// shop changes what is worn or previewed (its customization event). Each category the shop sells
// names, in a target, what it customizes here: textures (skins) and materials (gowns) go on a
// renderer, placed objects (hats) under a node, which may hide some of the patient while they are
// worn (the hair bun under a hat). An item of another category, a missing item or a resource that
// cannot be loaded is logged and skipped.

#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Renderer.h"

namespace KelTemplateNamespace {
class CustomizationItem;
class CustomizationSceneObject;
}  // namespace KelTemplateNamespace

class PatientCustomization : public Engine::Component {
 public:
  struct Target {
    std::string Category;                                              // a shop tab's category
    Engine::Ref<Engine::Renderer> Renderer;                            // where skins and gowns go
    Engine::Ref<Engine::SceneObject> Parent;                           // where hats are placed
    std::vector<Engine::Ref<Engine::SceneObject>> HiddenByPlacedItem;  // switched off under a hat
  };

  std::vector<Target> Targets;  // editor-set: one per category

  // Wears every item of the list (the shop's active customizations, ShopModule::ItemList).
  void Apply(const std::vector<Engine::Ref<KelTemplateNamespace::CustomizationItem>>& items);

  static void RegisterType();

 protected:
  void Start() override;  // after every creation step, so the patient's look is chosen
  void OnEnable() override;
  void OnDisable() override;

 private:
  // What a target wears now: the placed copy, its item, and the objects it switched off.
  struct Worn {
    Engine::Ref<KelTemplateNamespace::CustomizationItem> Placed;
    Engine::Ref<Engine::SceneObject> Copy;
    std::vector<Engine::Ref<Engine::SceneObject>> Hidden;
  };

  void Wear(KelTemplateNamespace::CustomizationItem& item, size_t target);
  void Place(KelTemplateNamespace::CustomizationSceneObject& item, size_t target);
  void TakeOff(size_t target);  // removes the placed copy and shows what it hid
  void Missing(const KelTemplateNamespace::CustomizationItem& item, const std::string& what) const;

  std::vector<Worn> _worn;  // one per target, made at the first Apply
};
