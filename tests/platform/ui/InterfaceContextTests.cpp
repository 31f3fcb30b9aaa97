// What graphics inherit from above (fade-group alpha, mask clipping), and the interface tweens.

#include "platform/tween/InterfaceTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceContext.h"
#include "platform/ui/RectMask.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace UiTests {
namespace {

using Engine::Rect;
using Engine::Vector2;

// Checks what a graphic takes over from the objects above it, the product of the fade groups'
// alpha and the overlap of the masks' rectangles, and that interface tweens reach their targets'
// fields. The fixture nests Canvas, Outer, Inner and Leaf, with Outer at 100 to 500 and Inner at
// 300 to 700 on both axes of the screen, so the two masks share 300 to 500. An empty clip
// rectangle stands for no clipping at all, so masks without any overlap must be expressed through
// an alpha of zero instead.
class Context : public UiTest {
 protected:
  Context() {
    canvas = MakeCanvas("Canvas");
    outer = Element("Outer", canvas, {100, 100, 400, 400}, false);
    inner = Element("Inner", outer, {200, 200, 400, 400}, false);  // reaches past the outer one
    leaf = Element("Leaf", inner, {0, 0, 50, 50}, false)->AddComponent<Engine::Image>();
  }
  Engine::SceneObject* canvas = nullptr;
  Engine::SceneObject* outer = nullptr;
  Engine::SceneObject* inner = nullptr;
  Engine::Image* leaf = nullptr;
};

TEST_F(Context, FadeGroupsMultiplyAndMasksIntersect) {
  struct Case {
    const char* Name;
    float OuterAlpha, InnerAlpha;
    bool OuterGroupEnabled, OuterMask, InnerMask;
    float Alpha;
    Rect Clip;
  };
  const Case cases[] = {
      {"nothing above", 1, 1, true, false, false, 1, {}},
      {"nested groups multiply", 0.5f, 0.5f, true, false, false, 0.25f, {}},
      {"a disabled group counts for nothing", 0.5f, 0.4f, false, false, false, 0.4f, {}},
      {"one mask", 1, 1, true, true, false, 1, {100, 100, 400, 400}},
      {"two masks: their overlap", 1, 0.5f, true, true, true, 0.5f, {300, 300, 200, 200}},
  };
  // Added once and reused by every row. Each row sets both alphas and all three switches again, so
  // nothing carries over from the row before.
  auto* outerGroup = outer->AddComponent<Engine::FadeGroup>();
  auto* innerGroup = inner->AddComponent<Engine::FadeGroup>();
  auto* outerMask = outer->AddComponent<Engine::RectMask>();
  auto* innerMask = inner->AddComponent<Engine::RectMask>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    outerGroup->Alpha = c.OuterAlpha;
    innerGroup->Alpha = c.InnerAlpha;
    outerGroup->SetEnabled(c.OuterGroupEnabled);
    outerMask->SetEnabled(c.OuterMask);
    innerMask->SetEnabled(c.InnerMask);
    const Engine::GraphicDrawContext context = Engine::InterfaceContext::Of(*leaf);
    EXPECT_FLOAT_EQ(context.Alpha, c.Alpha);
    EXPECT_EQ(context.Clip, c.Clip);
    // The walk down the tree gives the same.
    Engine::GraphicDrawContext walked;
    // The order matters: each step takes the context of the objects above and adds its own, so the
    // walk starts at the canvas and ends with the leaf's own object.
    for (Engine::SceneObject* o : {canvas, outer, inner, &leaf->GetSceneObject()})
      walked = Engine::InterfaceContext::Enter(*o, walked);
    EXPECT_FLOAT_EQ(walked.Alpha, c.Alpha);
    EXPECT_EQ(walked.Clip, c.Clip);
  }
}

TEST_F(Context, MasksThatDoNotOverlapHideEverythingBelow) {
  // Moves Inner to 600 on both axes, clear of Outer, which ends at 500. The leaf then spans 600 to
  // 650.
  inner->GetComponent<Engine::ScreenRect>()->AnchoredPosition = {500, 500};
  outer->AddComponent<Engine::RectMask>();
  inner->AddComponent<Engine::RectMask>();
  const Engine::GraphicDrawContext context = Engine::InterfaceContext::Of(*leaf);
  EXPECT_EQ(context.Alpha, 0);
  EXPECT_GT(context.Clip.width, 0) << "never an empty rectangle, which would mean no clipping";
  leaf->RaycastTarget = true;
  EXPECT_EQ(HitName({650, 650}), "-");
}

TEST_F(Context, InterfaceTweensReachTheirEndAndStopWithTheirComponent) {
  auto* group = outer->AddComponent<Engine::FadeGroup>();
  auto* rect = leaf->GetComponent<Engine::ScreenRect>();
  leaf->FillAmount = 0;
  Engine::Tweens::DOColor(*leaf, {1, 0, 0, 1}, 0.5f);
  Engine::Tweens::DOFillAmount(*leaf, 0.75f, 0.5f);
  Engine::Tweens::DOFade(*group, 0.25f, 0.5f).SetUpdate(true);
  Engine::Tweens::DOAnchorPos(*rect, {30, 40}, 0.5f);
  w.World().GetClock().SetTimeScale(1);
  // Halfway through the half-second tweens the fill must lie strictly between its ends. The step
  // after it passes the end, at 0.75 seconds in all, and the values must stop exactly on their
  // targets.
  w.StepSeconds(0.25);
  EXPECT_GT(leaf->FillAmount, 0);
  EXPECT_LT(leaf->FillAmount, 0.75f);
  w.StepSeconds(0.5);
  EXPECT_EQ(leaf->Color, (Engine::Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(leaf->FillAmount, 0.75f);
  EXPECT_FLOAT_EQ(group->Alpha, 0.25f);
  EXPECT_EQ(rect->AnchoredPosition, (Vector2{30, 40}));

  Engine::Tweens::DOFade(static_cast<Engine::Graphic&>(*leaf), 0, 1);
  Engine::Tweens::DOAnchorPosX(*rect, 0, 1);
  Engine::Tweens::DOAnchorPosY(*rect, 0, 1);
  // The colour and fill tweens have already ended, so only the new fade can make this true.
  // Likewise the two tweens killed below are the X and Y ones, not the finished move.
  EXPECT_TRUE(Engine::Tweens::IsTweening(leaf));
  EXPECT_EQ(Engine::Tweens::Kill(rect), 2) << "the rectangle is its tweens' target";
  Engine::Object::Destroy(leaf);
  w.StepSeconds(1);
  // Cast to a bare address because the graphic has been destroyed: the pointer serves for
  // comparison only.
  EXPECT_FALSE(Engine::Tweens::IsTweening(static_cast<const void*>(leaf))) << "ended with the graphic";
}

}  // namespace
}  // namespace UiTests
