/*
 * Registers the tab button's three part references under their field names, so that scene content
 * can fill them in.
 */
#include "progression/ShopTab.h"

#include "platform/scene/TypeRegistry.h"

namespace KelTemplateNamespace {

void ShopTab::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<ShopTab>("ShopTab")
      .Field("m_icon", &ShopTab::m_icon)
      .Field("m_background", &ShopTab::m_background)
      .Field("m_button", &ShopTab::m_button);
}

}  // namespace KelTemplateNamespace
