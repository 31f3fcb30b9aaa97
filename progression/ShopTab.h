#pragma once
// One tab button of the shop screen. The shop screen makes one per configured tab from a template
// and drives it; this component only holds the button's parts.
//
// The parts are an interface image for the icon, one for the background and a button.
// PENDING(interface): they are plain component references until the toolkit's image and button exist.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace KelTemplateNamespace {

class ShopTab : public Engine::Component {
 public:
  Engine::Component* Icon() const { return m_icon.Get(); }  // interface image: the tab's icon
  Engine::Component* Background() const {
    return m_background.Get();
  }                                                             // interface image: active or inactive sprite
  Engine::Component* Button() const { return m_button.Get(); }  // the button that selects the tab

  static void RegisterType();

 private:
  Engine::Ref<Engine::Component> m_icon;
  Engine::Ref<Engine::Component> m_background;
  Engine::Ref<Engine::Component> m_button;
};

}  // namespace KelTemplateNamespace
