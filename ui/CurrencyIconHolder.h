#pragma once
// Keeps every currency icon of the interface on one shared sprite: a holder sits on each image that
// shows the currency, and setting Icon repaints them all. Until something sets it, each image keeps
// the sprite its data gave it.

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace KelTemplateNamespace {

class CurrencyIconHolder : public Engine::Component {
 public:
  static Engine::Sprite* Icon() { return m_icon.Get(); }
  static void SetIcon(Engine::Sprite* icon);  // the same sprite again does nothing

  static void RegisterType();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static constexpr size_t INSTANCES_INITIAL_CAPACITY = 64;

  static std::vector<Engine::Ref<CurrencyIconHolder>> instances;  // live holders, in order of creation
  static Engine::Ref<Engine::Sprite> m_icon;                      // none at first

  Engine::Ref<Engine::Image> image;  // the image on the holder's own object
};

}  // namespace KelTemplateNamespace
