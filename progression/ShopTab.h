#pragma once
// One tab button of the shop screen. The shop screen makes one per configured tab from a template
// and drives it; this component only holds the button's parts.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace KelTemplateNamespace {

class ShopTab : public Engine::Component {
 public:
  Engine::Image* Icon() const { return m_icon.Get(); }              // the tab's icon
  Engine::Image* Background() const { return m_background.Get(); }  // the active or inactive sprite
  Engine::Button* Button() const { return m_button.Get(); }         // selects the tab

  static void RegisterType();

 private:
  Engine::Ref<Engine::Image> m_icon;
  Engine::Ref<Engine::Image> m_background;
  Engine::Ref<Engine::Button> m_button;
};

}  // namespace KelTemplateNamespace
