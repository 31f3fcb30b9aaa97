/*
 * Creates the game's root object from its stored template and wires up the modules. Initialize
 * makes the copy, and the copy's Awake checks the module fields, fills the gaps, publishes the
 * result in the class-wide references and detaches the children. Setup then hands out the default
 * configurations and Start the named ones. One slot table drives checking, creating, publishing
 * and type registration, so these steps share the same field and type names.
 */
#include "core/KelTemplate.h"

#include <memory>

#include "core/AnimationModule.h"
#include "core/ITemplateModule.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "platform/storage/Settings.h"
#include "platform/tween/Tweens.h"

namespace KelTemplateNamespace {

namespace {

// True when the component is of the registered type of that name or derives from it.
bool IsOfType(const Engine::Component& component, const std::string& typeName) {
  // Walks from the component's own type up through its bases; a null type ends the loop at once
  // and the answer is false.
  for (const Engine::TypeInfo* t = Engine::TypeRegistry::Instance().FindFor(component); t; t = t->Base) {
    if (t->Name == typeName) return true;
  }
  return false;
}

ITemplateModule* AsTemplateModule(const Engine::Ref<Engine::Component>& module) {
  // A component and ITemplateModule are unrelated bases, so only a dynamic cast can cross from one
  // to the other. It gives null for an empty reference and for a module that does not implement
  // the interface.
  return dynamic_cast<ITemplateModule*>(module.Get());
}

void LoadConfiguration(const Engine::Ref<Engine::Component>& module, const char* resourceName) {
  if (ITemplateModule* m = AsTemplateModule(module)) m->LoadConfiguration(resourceName);
}

}  // namespace

std::span<const KelTemplate::ModuleSlot> KelTemplate::ModuleSlots() {
  // Missing modules are created in this order: analytics, animation, audio.
  static constexpr ModuleSlot SLOTS[] = {
      {&KelTemplate::adsModule, &_ads, "adsModule", "AdsModule", nullptr},
      {&KelTemplate::analyticsModule, &_analytics, "analyticsModule", "AnalyticsModule", "Analytics"},
      {&KelTemplate::animationModule, &_animation, "animationModule", "AnimationModule", "Animation"},
      {&KelTemplate::audioModule, &_audio, "audioModule", "AudioModule", "Audio"},
      {&KelTemplate::galleryModule, &_gallery, "galleryModule", "GalleryModule", nullptr},
      {&KelTemplate::shopModule, &_shop, "shopModule", "ShopModule", nullptr},
      {&KelTemplate::uiModule, &_ui, "uiModule", "UIModule", nullptr},
  };
  return SLOTS;
}

AnimationModule* KelTemplate::Animation() {
  return static_cast<AnimationModule*>(_animation.Get());
}

void KelTemplate::Initialize() {
  KelTemplate* stored = Engine::Resources::Current().Load<KelTemplate>(TEMPLATE_RESOURCE_NAME);
  if (!stored) {
    Engine::Log::Error(std::string("The stored template object \"") + TEMPLATE_RESOURCE_NAME +
                       "\" is missing or has no KelTemplate component; the game cannot start its modules");
    // With no root the published references stay empty, so KelTemplateSetup::Setup later finds no
    // module to configure.
    return;
  }
  // The copy's creation step runs inside Instantiate, before the mark below.
  KelTemplate* root = Engine::Instantiate(*stored);
  if (root) root->GetSceneObject().KeepAcrossScenes();
}

void KelTemplate::Awake() {
  SingletonBehaviour<KelTemplate>::Awake();
  // A second root has removed itself; the accessors keep the first root's modules.
  if (IsDestroyed()) return;

  // The order matters: a field emptied by the check counts as missing for the next step, and
  // publishing must copy the final fields. An audioModule of the wrong type is emptied and
  // replaced by a new one, while a wrong adsModule just stays empty.
  CheckModuleTypes();
  CreateMissingModules();
  for (const ModuleSlot& slot : ModuleSlots())
    *slot.Published = this->*slot.Field;

  Engine::Display::Current().SetSleepTimeout(Engine::Display::NEVER_SLEEP);
  Engine::Haptics::Current().Initialize();
  RecordVersion();
  // Comes after the creation of missing modules, so that one created under the root is detached
  // and kept as well.
  DetachChildren();
  // Comes last, so that analytics finds the modules published and the session versions recorded.
  if (ITemplateModule* analytics = AsTemplateModule(analyticsModule)) analytics->OnTemplateCreated();
}

void KelTemplate::CheckModuleTypes() {
  for (const ModuleSlot& slot : ModuleSlots()) {
    ModuleRef& field = this->*slot.Field;
    Engine::Component* module = field.Get();
    if (!module || IsOfType(*module, slot.TypeName)) continue;
    Engine::Log::Error(std::string("The template root's field ") + slot.FieldName + " refers to \"" +
                       module->GetSceneObject().Name() + "\", which is no " + slot.TypeName +
                       "; it counts as empty");
    field.Reset();
  }
}

void KelTemplate::CreateMissingModules() {
  Engine::Node* parent = nullptr;
  if (Engine::Component* ui = uiModule.Get()) {
    // The UI module may itself have no parent; created modules then go to the top level too,
    // without an error.
    parent = ui->GetNode().Parent();
  } else {
    Engine::Log::Error("The template root has no UI module; created modules are placed at the top level");
  }
  for (const ModuleSlot& slot : ModuleSlots()) {
    ModuleRef& field = this->*slot.Field;
    // Only analytics, animation and audio name an object to create; an empty ads, gallery, shop or
    // UI field is left empty.
    if (field || !slot.CreatedObjectName) continue;
    // By registered type name: the core does not know the services' types.
    const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().Find(slot.TypeName);
    if (!type || type->Kind != Engine::TypeKind::Component) {
      Engine::Log::Error(std::string("No component type ") + slot.TypeName +
                         " is registered; the template root has no " + slot.CreatedObjectName + " module");
      // One unregistered type does not keep the remaining modules from being created.
      continue;
    }
    Engine::SceneObject* object = Engine::SceneObject::Create(slot.CreatedObjectName);
    // The kind check above is what allows this downcast. Ownership passes from the registry's
    // pointer to the one given to AttachComponent.
    field = object->AttachComponent(
        std::unique_ptr<Engine::Component>(static_cast<Engine::Component*>(type->Create().release())), true);
    if (parent) {
      object->GetNode().SetParent(parent, true);
    } else {
      // Not the root's child, so the detach step does not keep it.
      object->KeepAcrossScenes();
    }
  }
}

void KelTemplate::RecordVersion() {
  Engine::Settings& settings = Engine::Settings::Current();
  // Must be read before the new version overwrites it. With "1.0" stored and "1.1" running, the
  // session holds 1.0 and 1.1, and the next run of 1.1 holds 1.1 twice and saves nothing.
  const std::string previous = settings.GetString(PREFS_GAME_VERSION, "0.0");
  const std::string current = Engine::Application::Version();
  if (previous != current) {
    settings.SetString(PREFS_GAME_VERSION, current);
    settings.Save();
  }
  _session = {previous, current};
}

void KelTemplate::DetachChildren() {
  Engine::Node& node = GetNode();
  // Counts down because detaching a child shifts the later ones: counting up with three children
  // would detach the first, then find the third at index 1 and miss the second.
  for (int i = node.ChildCount() - 1; i >= 0; --i) {
    Engine::SceneObject& child = node.GetChild(i).GetSceneObject();
    child.GetNode().SetParent(nullptr, false);
    // Once detached, a child is no longer covered by the root's own mark and needs one of its own.
    child.KeepAcrossScenes();
  }
}

void KelTemplate::Start() {
  // Named configurations, where they exist, replace the defaults handed over by the setup.
  LoadConfiguration(adsModule, "AdsConfiguration");
  LoadConfiguration(galleryModule, "GalleryConfiguration");
  LoadConfiguration(shopModule, "ShopConfiguration");
}

void KelTemplate::OnLevelClosed() {
  // The interface ends its celebration before the animation jobs and tweens it may be using are
  // cleared.
  if (ITemplateModule* ui = AsTemplateModule(_ui)) ui->OnLevelClosing();
  if (AnimationModule* animation = Animation()) animation->Clear(false);
  Engine::Tweens::KillAll(false);
}

void KelTemplate::RegisterType() {
  auto type = Engine::TypeRegistry::Instance().Component<KelTemplate>("KelTemplate");
  for (const ModuleSlot& slot : ModuleSlots())
    type.Field(slot.FieldName, slot.Field);
}

void KelTemplateSetup::Setup() {
  // Goes through the published references, so Awake must have run; an empty reference is skipped.
  LoadConfiguration(KelTemplate::_gallery, DEFAULT_GALLERY_CONFIG_NAME);
  LoadConfiguration(KelTemplate::_ads, DEFAULT_ADS_CONFIG_NAME);
  LoadConfiguration(KelTemplate::_shop, DEFAULT_SHOP_CONFIG_NAME);
}

}  // namespace KelTemplateNamespace
