/*
 * Converts the screen strips hidden by the safe area and a banner from pixels to interface units,
 * and clamps two lists of panels to the resulting limits. Start subscribes to the banner and makes
 * the first fit through Refresh, and later notifications enter at OnBannerAdVisibilityChanged.
 * That method gives the banner's height to one edge and zero to the other, then runs both edge
 * fits. Without an ads module the safe area alone decides.
 */
#include "ui/NotchCompensator.h"

#include "core/KelTemplate.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"
#include "services/AdsModule.h"

using KelTemplateNamespace::AdsModule;
using KelTemplateNamespace::KelTemplate;

namespace {

void DropEmpty(std::vector<Engine::Ref<Engine::ScreenRect>>& panels) {
  std::erase_if(panels, [](const Engine::Ref<Engine::ScreenRect>& panel) { return !panel; });
}

}  // namespace

void NotchCompensator::Awake() {
  DropEmpty(topPanels);
  DropEmpty(bottomPanels);
}

void NotchCompensator::Start() {
  if (AdsModule* ads = KelTemplate::Ads())
    ads->OnBannerAdVisibilityChanged.Add(this, &NotchCompensator::OnBannerAdVisibilityChanged);
  Refresh();
}

// Only Start subscribes, so a compensator that is switched off and on again no longer follows the
// banner; its panels keep the place of its last fit.
void NotchCompensator::OnDisable() {
  if (AdsModule* ads = KelTemplate::Ads())
    ads->OnBannerAdVisibilityChanged.Remove(this, &NotchCompensator::OnBannerAdVisibilityChanged);
}

void NotchCompensator::Refresh() {
  if (const AdsModule* ads = KelTemplate::Ads()) {
    OnBannerAdVisibilityChanged(ads->BannerAdVisible());
    return;
  }
  RefreshTop(0);
  RefreshBottom(0);
}

void NotchCompensator::OnBannerAdVisibilityChanged(bool isVisible) {
  const AdsModule* ads = KelTemplate::Ads();
  // A hidden banner counts as zero height, so the same two calls below also serve the fit without
  // a banner.
  const float banner = isVisible && ads ? ads->BannerAdHeightInPixels() : 0;
  const bool atBottom = ads && ads->BannerAdAtBottom();
  RefreshTop(atBottom ? 0 : banner);
  RefreshBottom(atBottom ? banner : 0);
}

void NotchCompensator::RefreshTop(float additionalObscuredHeight) {
  const float height = static_cast<float>(Engine::Display::Current().Height());
  if (topPanels.empty() || height <= 0) return;
  const float obscured = height - Engine::Display::Current().SafeArea().YMax() + additionalObscuredHeight;
  // Offsets from the top edge are negative. With 1080 units, a height of 2400 and 100 pixels
  // obscured, y is -45: a panel at -20 moves to -45, one at -60 stays.
  const float y = -(referenceResolution * obscured / height);
  for (const auto& panel : topPanels) {
    if (panel && panel->AnchoredPosition.y > y) panel->AnchoredPosition.y = y;
  }
}

void NotchCompensator::RefreshBottom(float additionalObscuredHeight) {
  const float height = static_cast<float>(Engine::Display::Current().Height());
  // Besides skipping an empty list, this keeps a display without a height from reaching the
  // division below.
  if (bottomPanels.empty() || height <= 0) return;
  const float obscured = Engine::Display::Current().SafeArea().y + additionalObscuredHeight;
  const float y = referenceResolution * obscured / height;
  for (const auto& panel : bottomPanels) {
    if (panel && panel->AnchoredPosition.y < y) panel->AnchoredPosition.y = y;
  }
}

void NotchCompensator::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<NotchCompensator>("NotchCompensator")
      .Field("referenceResolution", &NotchCompensator::referenceResolution)
      .Field("topPanels", &NotchCompensator::topPanels)
      .Field("bottomPanels", &NotchCompensator::bottomPanels);
}
