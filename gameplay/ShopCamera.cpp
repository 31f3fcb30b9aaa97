/*
 * Polls the shop menu's visibility every Update and copies it to the virtual camera's enabled
 * state.
 */
#include "gameplay/ShopCamera.h"

#include "core/KelTemplate.h"
#include "platform/scene/TypeRegistry.h"
#include "ui/UIElementType.h"
#include "ui/UIModule.h"

void ShopCamera::Update() {
  if (!VirtualCamera) return;
  const KelTemplateNamespace::UIModule* ui = KelTemplateNamespace::KelTemplate::UI();
  // Without a UI module the shop counts as closed, which turns the camera off.
  const bool open = ui && ui->IsVisible(UIElementType::ShopMenu);
  if (VirtualCamera->Enabled() != open) VirtualCamera->SetEnabled(open);
}

void ShopCamera::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<ShopCamera>("ShopCamera")
      .Field("VirtualCamera", &ShopCamera::VirtualCamera);
}
