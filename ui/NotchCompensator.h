#pragma once
// Moves panels that hug the top or bottom edge of the screen inwards, out of the strips the display
// marks as outside its safe area (a notch) and away from a banner ad. Panels only ever move inwards:
// one already further in keeps its place, and one moved in for a banner stays there after the
// banner has gone.
//
// It fits once when it starts and again on every banner notification; a later change of the safe
// area (a rotation) needs a call to Refresh().

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/ScreenRect.h"

class NotchCompensator : public Engine::Component {
 public:
  void Refresh();  // re-fits the panels for the current banner state
  void OnBannerAdVisibilityChanged(bool isVisible);
  // Fit one edge; `additionalObscuredHeight` is in screen pixels (a banner's height).
  void RefreshTop(float additionalObscuredHeight);
  void RefreshBottom(float additionalObscuredHeight);

  static void RegisterType();

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  // editor-set
  float referenceResolution = 1080;                        // interface units that span the full screen height
  std::vector<Engine::Ref<Engine::ScreenRect>> topPanels;  // anchored to the top edge
  std::vector<Engine::Ref<Engine::ScreenRect>> bottomPanels;  // anchored to the bottom edge
};
