#include "core/TemplateRegistration.h"

#include "core/AnimationModule.h"
#include "core/DelayManager.h"
#include "core/KelTemplate.h"
#include "platform/loop/World.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "progression/GalleryConfiguration.h"
#include "progression/GalleryModule.h"
#include "progression/ShopModule.h"
#include "services/AdsConfiguration.h"
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"
#include "services/AudioModule.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

void RegisterTypes() {
  auto& r = Engine::TypeRegistry::Instance();
  Engine::RegisterEngineTypes();
  r.Component<AnimationModule>("AnimationModule");
  r.Component<DelayManager>("DelayManager");
  UIModule::RegisterType();
  AdsConfiguration::RegisterType();
  AdsModule::RegisterType();
  AnalyticsModule::RegisterType();
  AudioModule::RegisterType();
  GalleryConfiguration::RegisterType();
  GalleryModule::RegisterType();
  ShopModule::RegisterType();
  KelTemplate::RegisterType();
}

void InstallStartupHooks(Engine::World& world) {
  world.AddBeforeFirstSceneLoad(&KelTemplate::Initialize);
  world.AddAfterFirstSceneLoad(&KelTemplateSetup::Setup);
}

}  // namespace KelTemplateNamespace
