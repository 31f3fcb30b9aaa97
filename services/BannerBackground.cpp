/*
 * Shows, places and sizes the strip behind the banner whenever the adverts module reports a
 * visibility change. The component listens only while enabled, and applies the current state on
 * enabling, because a change made in the meantime went unheard. SetActive switches the canvas
 * object and the event switches the image, so both have to be on for the strip to be seen.
 */
#include "services/BannerBackground.h"

#include "core/KelTemplate.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"
#include "services/AdsModule.h"

namespace KelTemplateNamespace {

void BannerBackground::Awake() {
  if (Engine::Image* image = background.Get())
    backgroundTransform = image->GetComponent<Engine::ScreenRect>();
}

void BannerBackground::OnEnable() {
  AdsModule* ads = KelTemplate::Ads();
  if (!ads) return;
  // Removed first, so that it is never subscribed twice.
  ads->OnBannerAdVisibilityChanged.Remove(this, &BannerBackground::OnBannerAdVisibilityChanged);
  ads->OnBannerAdVisibilityChanged.Add(this, &BannerBackground::OnBannerAdVisibilityChanged);
  OnBannerAdVisibilityChanged(ads->BannerAdVisible());
}

void BannerBackground::OnDisable() {
  if (AdsModule* ads = KelTemplate::Ads()) {
    ads->OnBannerAdVisibilityChanged.Remove(this, &BannerBackground::OnBannerAdVisibilityChanged);
  }
}

void BannerBackground::SetActive(bool isActive) {
  if (Engine::Canvas* c = canvas.Get()) c->GetSceneObject().SetActive(isActive);
}

void BannerBackground::SetColor(Engine::Color color) {
  if (Engine::Image* image = background.Get()) image->Color = color;
}

void BannerBackground::OnBannerAdVisibilityChanged(bool isVisible) {
  Engine::Image* image = background.Get();
  AdsModule* ads = KelTemplate::Ads();
  if (!image || !ads) return;
  image->SetEnabled(isVisible);
  // A hidden strip keeps its old layout; edge and height are worked out afresh at the next
  // showing.
  if (!isVisible) return;
  Engine::ScreenRect* rect = backgroundTransform.Get();
  if (!rect) return;
  // Horizontal anchors, pivot and width stay; the strip hugs the banner's edge of the screen.
  const Engine::Display& display = Engine::Display::Current();
  const Engine::Rect safe = display.SafeArea();
  float extra = 0;
  if (ads->BannerAdAtBottom()) {
    // Equal vertical anchors make the height independent of the parent's, and pivot 0 lets the
    // strip grow upwards from the bottom edge.
    rect->AnchorMin.y = rect->AnchorMax.y = rect->Pivot.y = 0;
    extra = safe.y;
  } else {
    rect->AnchorMin.y = rect->AnchorMax.y = rect->Pivot.y = 1;
    // The top gap is what remains above the safe area: height 2400 with YMax 2280 gives 120, so a
    // 150-pixel banner gets a strip of 270.
    extra = static_cast<float>(display.Height()) - safe.YMax();
  }
  rect->SetSizeWithCurrentAnchors(Engine::ScreenRect::Axis::Vertical, ads->BannerAdHeightInPixels() + extra);
}

void BannerBackground::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<BannerBackground>("BannerBackground")
      .Field("background", &BannerBackground::background)
      .Field("canvas", &BannerBackground::canvas);
}

}  // namespace KelTemplateNamespace
