#pragma once
// The one root object of the game template. Created from the stored template "KelTemplate" before
// the first scene loads, it lives for the whole run, owns the seven modules and publishes them
// through class-wide accessors; every other part of the game reaches a module only through them.

#include <span>
#include <string>

#include "core/SingletonBehaviour.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace KelTemplateNamespace {

class AdsModule;
class AnalyticsModule;
class AnimationModule;
class AudioModule;
class GalleryModule;
class ShopModule;
class UIModule;

struct SessionVersion {
  std::string PreviousVersion;  // the version stored by the previous run, "0.0" on the first run
  std::string CurrentVersion;   // the running app's version
};

class KelTemplate : public SingletonBehaviour<KelTemplate> {
 public:
  static constexpr const char* PREFS_GAME_VERSION = "Kel_GameVersion";
  static constexpr const char* TEMPLATE_RESOURCE_NAME = "KelTemplate";

  // Run by the engine once per app start, before the first scene loads.
  static void Initialize();

  // Module accessors: set once at creation, null when the module is missing. The core knows the modules
  // by name only: each accessor is defined in its module's library, where the type is complete, so a
  // caller links the module it calls.
  static AdsModule* Ads();
  static AnalyticsModule* Analytics();
  static AnimationModule* Animation();
  static AudioModule* Audio();
  static GalleryModule* Gallery();
  static ShopModule* Shop();
  static UIModule* UI();
  static SessionVersion Session() { return _session; }
  // The shop and level-progress modules as plain components, for the interface below them, which
  // reaches their screens through small interfaces of its own.
  static Engine::Component* ShopComponent() { return _shop.Get(); }
  static Engine::Component* GalleryComponent() { return _gallery.Get(); }

  static void RegisterType();

 protected:
  void Awake() override;
  void Start() override;
  void OnLevelClosed() override;

 private:
  friend class KelTemplateSetup;  // hands the defaults to the published modules
  using ModuleRef = Engine::Ref<Engine::Component>;

  // One module: its editor-set field, the accessor it is published through, and the registered type
  // it must hold. The root knows its modules by these names only.
  struct ModuleSlot {
    ModuleRef KelTemplate::*Field;
    ModuleRef* Published;
    const char* FieldName;
    const char* TypeName;
    const char* CreatedObjectName;  // the object a missing module is created on; null: never created
  };
  static std::span<const ModuleSlot> ModuleSlots();

  void CheckModuleTypes();
  void CreateMissingModules();
  void RecordVersion();
  void DetachChildren();

  // editor-set; each is checked against its module's registered type when the root is created, so
  // the accessors' casts are safe
  ModuleRef adsModule;
  ModuleRef analyticsModule;
  ModuleRef animationModule;
  ModuleRef audioModule;
  ModuleRef galleryModule;
  ModuleRef shopModule;
  ModuleRef uiModule;

  static inline ModuleRef _ads;
  static inline ModuleRef _analytics;
  static inline ModuleRef _animation;
  static inline ModuleRef _audio;
  static inline ModuleRef _gallery;
  static inline ModuleRef _shop;
  static inline ModuleRef _ui;
  static inline SessionVersion _session;
};

// Hands the default configuration assets to the gallery, ads and shop modules.
class KelTemplateSetup {
 public:
  static constexpr const char* DEFAULT_GALLERY_CONFIG_NAME = "Default Gallery Config";
  static constexpr const char* DEFAULT_ADS_CONFIG_NAME = "Default Ads Config";
  static constexpr const char* DEFAULT_SHOP_CONFIG_NAME = "Default Shop Config";

  // Run by the engine once per app start, after the first scene's objects exist and before any
  // component starts.
  static void Setup();
};

}  // namespace KelTemplateNamespace
