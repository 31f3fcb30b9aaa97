/*
 * Dresses the patient in the shop's active items, once at start and again at each change announced
 * while the component is enabled. Each item finds its target by category and is then worn
 * according to its kind: textures and materials go straight onto the target's renderer, while a
 * placed object is instantiated under the target's parent. Only placed objects need a record of
 * what was done, kept per target, so that the next item can undo it first.
 */
#include "gameplay/PatientCustomization.h"

#include <algorithm>

#include "core/KelTemplate.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "progression/CustomizationMaterial.h"
#include "progression/CustomizationSceneObject.h"
#include "progression/CustomizationTexture.h"
#include "progression/ShopModule.h"

using KelTemplateNamespace::CustomizationItem;
using KelTemplateNamespace::CustomizationMaterial;
using KelTemplateNamespace::CustomizationSceneObject;
using KelTemplateNamespace::CustomizationTexture;
using KelTemplateNamespace::ShopModule;

void PatientCustomization::Start() {
  if (ShopModule* shop = KelTemplateNamespace::KelTemplate::Shop()) Apply(shop->GetActiveCustomizations());
}

void PatientCustomization::OnEnable() {
  if (ShopModule* shop = KelTemplateNamespace::KelTemplate::Shop())
    shop->OnCustomizationChanged.Add(this, &PatientCustomization::Apply);
}

void PatientCustomization::OnDisable() {
  if (ShopModule* shop = KelTemplateNamespace::KelTemplate::Shop())
    shop->OnCustomizationChanged.Remove(this, &PatientCustomization::Apply);
}

void PatientCustomization::Apply(const ShopModule::ItemList& items) {
  // Worn records run parallel to Targets by index. Resizing keeps the existing ones, so a later
  // call still knows the copies it has to replace.
  _worn.resize(Targets.size());
  for (const Engine::Ref<CustomizationItem>& item : items) {
    if (!item) {
      Engine::Log::Warning("PatientCustomization on '" + GetSceneObject().Name() +
                           "': a worn item is missing; skipped");
      continue;
    }
    // The first target of a category wins; a second one with the same category gets nothing.
    const auto target = std::find_if(Targets.begin(), Targets.end(),
                                     [&](const Target& t) { return t.Category == item->Category(); });
    if (target == Targets.end()) {
      Engine::Log::Warning("PatientCustomization on '" + GetSceneObject().Name() + "' has no target for '" +
                           item->Category() + "', so '" + item->ID() + "' is not worn");
      continue;
    }
    Wear(*item, static_cast<size_t>(target - Targets.begin()));
  }
}

void PatientCustomization::Wear(CustomizationItem& item, size_t target) {
  // Placed objects are handled before the renderer check because they need only a parent; their
  // target may have no renderer.
  if (auto* placed = dynamic_cast<CustomizationSceneObject*>(&item)) {
    Place(*placed, target);
    return;
  }
  Engine::Renderer* renderer = Targets[target].Renderer.Get();
  if (!renderer) {
    Missing(item, "the target's renderer");
    return;
  }
  // The kinds skip entries whose resource is missing; each is named here.
  if (const auto* textures = dynamic_cast<const CustomizationTexture*>(&item)) {
    for (const CustomizationTexture::TextureData& entry : textures->Textures())
      if (!entry.Texture.GetObject<Engine::Texture>()) Missing(item, "a texture");
    textures->ApplyTo(renderer);
  } else if (const auto* materials = dynamic_cast<const CustomizationMaterial*>(&item)) {
    for (const CustomizationMaterial::MaterialData& entry : materials->Materials())
      if (!entry.Material.GetObject<Engine::Material>()) Missing(item, "a material");
    materials->ApplyTo(renderer);
  }
}

void PatientCustomization::Place(CustomizationSceneObject& item, size_t target) {
  Worn& worn = _worn[target];
  // Both tests matter: when an earlier attempt failed, the item is recorded but has no copy, so
  // the next call tries again.
  if (worn.Placed.Get() == &item && worn.Copy) return;  // already worn: keep the copy
  // Taking off comes first because it shows again what the old item hid. If hat A hid the hair,
  // the hair is active once more when hat B arrives, so the loop below hides and records it anew.
  // Otherwise it would be found inactive, go unrecorded and stay hidden after hat B is gone. It
  // also clears the record, so the new item must be stored afterwards.
  TakeOff(target);
  worn.Placed = &item;
  if (item.TemplateHolder().IsEmpty()) return;  // an item of nothing: "no hat"
  Engine::SceneObject* parent = Targets[target].Parent.Get();
  if (!parent) {
    Missing(item, "the target's parent");
    return;
  }
  Engine::Node* copy = item.Instantiate(&parent->GetNode());
  if (!copy) {
    Missing(item, "its template");
    return;
  }
  worn.Copy = &copy->GetSceneObject();
  // Reached only with a copy in place, so a failed placement hides nothing.
  for (const Engine::Ref<Engine::SceneObject>& hidden : Targets[target].HiddenByPlacedItem) {
    if (!hidden || !hidden->ActiveSelf()) continue;  // what the level did not show stays hidden
    hidden->SetActive(false);
    worn.Hidden.push_back(hidden);
  }
}

void PatientCustomization::TakeOff(size_t target) {
  // Works on an empty record too: there is no copy to destroy and nothing to show. Objects
  // destroyed since they were hidden are passed over.
  Worn& worn = _worn[target];
  if (worn.Copy) Engine::Object::Destroy(worn.Copy.Get());
  for (const Engine::Ref<Engine::SceneObject>& hidden : worn.Hidden)
    if (hidden) hidden->SetActive(true);
  worn = {};
}

void PatientCustomization::Missing(const CustomizationItem& item, const std::string& what) const {
  Engine::Log::Error("PatientCustomization on '" + GetSceneObject().Name() + "': " + what + " of '" +
                     item.ID() + "' cannot be found; skipped");
}

void PatientCustomization::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  r.Record<Target>("PatientCustomization.Target")
      .Field("Category", &Target::Category)
      .Field("Renderer", &Target::Renderer)
      .Field("Parent", &Target::Parent)
      .Field("HiddenByPlacedItem", &Target::HiddenByPlacedItem);
  r.Component<PatientCustomization>("PatientCustomization").Field("Targets", &PatientCustomization::Targets);
}
