#pragma once
// A coloured strip behind the banner advert: as high as the banner plus the screen's unsafe strip
// at the banner's edge, shown only while the banner is.

#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"

namespace KelTemplateNamespace {

class BannerBackground : public Engine::Component {
 public:
  // Switches the strip's canvas on or off.
  void SetActive(bool isActive);
  void SetColor(Engine::Color color);

  static void RegisterType();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBannerAdVisibilityChanged(bool isVisible);

  // editor-set
  Engine::Ref<Engine::Image> background;
  Engine::Ref<Engine::Canvas> canvas;

  Engine::Ref<Engine::ScreenRect> backgroundTransform;  // the image's rectangle, taken at creation
};

}  // namespace KelTemplateNamespace
