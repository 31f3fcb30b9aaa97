#include "core/KelTemplate.h"

#include "core/AnimationModule.h"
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
#include "progression/GalleryModule.h"
#include "progression/ShopModule.h"
#include "services/AdsConfiguration.h"
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"
#include "services/AudioModule.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

AdsModule* KelTemplate::Ads() {
  return _ads.Get();
}
AnalyticsModule* KelTemplate::Analytics() {
  return _analytics.Get();
}
AnimationModule* KelTemplate::Animation() {
  return _animation.Get();
}
AudioModule* KelTemplate::Audio() {
  return _audio.Get();
}
GalleryModule* KelTemplate::Gallery() {
  return _gallery.Get();
}
ShopModule* KelTemplate::Shop() {
  return _shop.Get();
}
UIModule* KelTemplate::UI() {
  return _ui.Get();
}

void KelTemplate::Initialize() {
  KelTemplate* stored = Engine::Resources::Current().Load<KelTemplate>(TEMPLATE_RESOURCE_NAME);
  if (!stored) {
    Engine::Log::Error(std::string("The stored template object \"") + TEMPLATE_RESOURCE_NAME +
                       "\" is missing or has no KelTemplate component; the game cannot start its modules");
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

  CreateMissingModules();
  _ads = adsModule;
  _analytics = analyticsModule;
  _animation = animationModule;
  _audio = audioModule;
  _gallery = galleryModule;
  _shop = shopModule;
  _ui = uiModule;

  Engine::Display::Current().SetSleepTimeout(Engine::Display::NEVER_SLEEP);
  Engine::Haptics::Current().Initialize();
  RecordVersion();
  DetachChildren();
  if (AnalyticsModule* analytics = analyticsModule.Get()) analytics->Initialize();
}

void KelTemplate::CreateMissingModules() {
  Engine::Node* parent = nullptr;
  if (UIModule* ui = uiModule.Get()) {
    parent = ui->GetNode().Parent();
  } else {
    Engine::Log::Error("The template root has no UI module; created modules are placed at the top level");
  }
  auto create = [parent](const char* name, auto& field) {
    using Module = typename std::remove_reference_t<decltype(field)>::element_type;
    if (field) return;
    Engine::SceneObject* object = Engine::SceneObject::Create(name);
    field = object->AddComponent<Module>();
    if (parent) object->GetNode().SetParent(parent, true);
  };
  create("Analytics", analyticsModule);
  create("Animation", animationModule);
  create("Audio", audioModule);
}

void KelTemplate::RecordVersion() {
  Engine::Settings& settings = Engine::Settings::Current();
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
  for (int i = node.ChildCount() - 1; i >= 0; --i) {
    Engine::SceneObject& child = node.GetChild(i).GetSceneObject();
    child.GetNode().SetParent(nullptr, false);
    child.KeepAcrossScenes();
  }
}

void KelTemplate::Start() {
  // Named configurations, where they exist, replace the defaults handed over by the setup.
  Engine::Resources& resources = Engine::Resources::Current();
  if (AdsModule* ads = adsModule.Get()) {
    if (auto* config = resources.Load<AdsConfiguration>("AdsConfiguration")) ads->SetConfiguration(config);
  }
  if (GalleryModule* gallery = galleryModule.Get()) {
    if (auto* config = resources.Load<GalleryConfiguration>("GalleryConfiguration"))
      gallery->SetConfiguration(config);
  }
  if (ShopModule* shop = shopModule.Get()) {
    if (auto* config = resources.Load<ShopConfiguration>("ShopConfiguration")) shop->SetConfiguration(config);
  }
}

void KelTemplate::OnLevelClosed() {
  if (UIModule* ui = UI()) ui->ClearCelebrationParticles();
  if (AnimationModule* animation = Animation()) animation->Clear(false);
  Engine::Tweens::KillAll(false);
}

void KelTemplate::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<KelTemplate>("KelTemplate")
      .Field("adsModule", &KelTemplate::adsModule)
      .Field("analyticsModule", &KelTemplate::analyticsModule)
      .Field("animationModule", &KelTemplate::animationModule)
      .Field("audioModule", &KelTemplate::audioModule)
      .Field("galleryModule", &KelTemplate::galleryModule)
      .Field("shopModule", &KelTemplate::shopModule)
      .Field("uiModule", &KelTemplate::uiModule);
}

void KelTemplateSetup::Setup() {
  Engine::Resources& resources = Engine::Resources::Current();
  if (GalleryModule* gallery = KelTemplate::Gallery()) {
    if (auto* config = resources.Load<GalleryConfiguration>(DEFAULT_GALLERY_CONFIG_NAME))
      gallery->SetConfiguration(config);
  }
  if (AdsModule* ads = KelTemplate::Ads()) {
    if (auto* config = resources.Load<AdsConfiguration>(DEFAULT_ADS_CONFIG_NAME))
      ads->SetConfiguration(config);
  }
  if (ShopModule* shop = KelTemplate::Shop()) {
    if (auto* config = resources.Load<ShopConfiguration>(DEFAULT_SHOP_CONFIG_NAME))
      shop->SetConfiguration(config);
  }
}

}  // namespace KelTemplateNamespace
