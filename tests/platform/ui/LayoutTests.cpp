// Layout of screen rectangles: anchors, pivots, the canvas scaler, the node that carries the result,
// conversions, and the toolkit's fields loaded from data.

#include <cmath>

#include "platform/scene/EngineTypes.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/RectMask.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace UiTests {
namespace {

using Engine::Rect;
using Engine::ScreenRect;
using Engine::Vector2;

::testing::AssertionResult RectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
  // Each of the four values may be off by the tolerance on its own. A value that is not a number
  // fails the comparison, so a broken layout cannot pass as near.
  const bool near = std::fabs(actual.x - expected.x) <= tolerance &&
                    std::fabs(actual.y - expected.y) <= tolerance &&
                    std::fabs(actual.width - expected.width) <= tolerance &&
                    std::fabs(actual.height - expected.height) <= tolerance;
  if (near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << testing::PrintToString(actual) << " is not " << testing::PrintToString(expected);
}

// Gives the tests a panel at 100 to 500 by 200 to 800, placed by its lower-left corner on a canvas
// without a scaler, so one unit is one pixel until a test adds a scaler. Expected values in the
// tests are built on these numbers.
class Layout : public UiTest {
 protected:
  Layout() {
    canvas = MakeCanvas("Canvas");
    panel = Element("Panel", canvas, {100, 200, 400, 600});
  }
  ScreenRect* Child(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                    Vector2 sizeDelta) {
    // Starts from an empty rectangle and then overwrites all five layout fields, so the result
    // depends on the arguments and the panel alone.
    auto* r = Element("Child", panel, {})->GetComponent<ScreenRect>();
    r->AnchorMin = anchorMin;
    r->AnchorMax = anchorMax;
    r->Pivot = pivot;
    r->AnchoredPosition = position;
    r->SizeDelta = sizeDelta;
    return r;
  }
  Engine::SceneObject* canvas = nullptr;
  Engine::SceneObject* panel = nullptr;
};

TEST_F(Layout, AnchorsAndPivotPlaceTheRectangleInItsParent) {
  // The panel spans x 100..500 and y 200..800 of the screen.
  struct Case {
    const char* Name;
    Vector2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
    Rect Expected;
  };
  // The size is the span between the anchors plus the size delta, and the pivot lies at its own
  // fraction of that span, moved by the position. For the middle half, the anchors span x 200 to
  // 400 at y 500, so the width is 200 + 0 and the height 0 + 10. The left pivot lands at 200 + 5 =
  // 205, and half the height below 500 gives 495.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 475, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {110, 220, 30, 40}},
      {"top-right corner, inwards", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {30, 40}, {460, 740, 30, 40}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 220, 380, 560}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 50}, {100, 750, 400, 50}},
      {"pivot at its lower right",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {1, 0},
       {0, 0},
       {100, 100},
       {200, 500, 100, 100}},
      {"middle half, pivot left",
       {0.25f, 0.5f},
       {0.75f, 0.5f},
       {0, 0.5f},
       {5, 0},
       {0, 10},
       {205, 495, 200, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScreenRect* r = Child(c.AnchorMin, c.AnchorMax, c.Pivot, c.Position, c.SizeDelta);
    EXPECT_TRUE(RectNear(r->ScreenRectangle(), c.Expected));
    EXPECT_EQ(r->ParentRectangle(), (Rect{100, 200, 400, 600}));
    // For the top-right case the rectangle starts at (460, 740) and measures 30 by 40 with its
    // pivot at (1, 1), so the node must be at (490, 780).
    const Engine::Vector3 pivotOnScreen = r->GetNode().Position();
    EXPECT_NEAR(pivotOnScreen.x, c.Expected.x + c.Expected.width * c.Pivot.x, 1e-3f)
        << "the node sits at the pivot";
    EXPECT_NEAR(pivotOnScreen.y, c.Expected.y + c.Expected.height * c.Pivot.y, 1e-3f);
  }
}

TEST_F(Layout, TheScalerMatchesWidthOrHeightOfTheReferenceResolution) {
  // An element hanging from the top edge: 200x100 reference pixels, 100 below the edge.
  struct Case {
    int Width, Height;
    float Match;
    float Scale;
    Rect Expected;
  };
  // At 2160x1920 the width is twice the reference and the height equal to it. An even match blends
  // the ratios 2 and 1 by their geometric mean, the root of 2, not by the average of 1.5.
  const float root2 = std::sqrt(2.0f);
  // With match 1 on 1080x2400 the scale is 2400 / 1920 = 1.25. The element's top edge is 125
  // pixels below 2400, at 2275, and its height of 125 puts the bottom at 2150. Its width of 250
  // around the centre at 540 starts at 415.
  const Case cases[] = {
      {1080, 1920, 0, 1, {440, 1720, 200, 100}},
      {540, 960, 0, 0.5f, {220, 860, 100, 50}},
      {1080, 2400, 0, 1, {440, 2200, 200, 100}},
      {1080, 2400, 1, 1.25f, {415, 2150, 250, 125}},
      {2160, 1920, 0.5f, root2, {1080 - 100 * root2, 1920 - 200 * root2, 200 * root2, 100 * root2}},
      {720, 1280, 7, 2.0f / 3, {293.333f, 1146.667f, 133.333f, 66.667f}},  // match clamped to 1
  };
  auto* scaler = canvas->AddComponent<Engine::CanvasScaler>();
  Engine::SceneObject* top = Element("Top", canvas, {});
  auto* r = top->GetComponent<ScreenRect>();
  r->AnchorMin = r->AnchorMax = r->Pivot = {0.5f, 1};
  r->AnchoredPosition = {0, -100};
  r->SizeDelta = {200, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " match " +
                 std::to_string(c.Match));
    // No frame is stepped after the change, so the scale and the rectangles must follow the new
    // screen size and match as soon as they are asked for.
    Engine::Display::Current().SetSize(c.Width, c.Height);
    scaler->MatchWidthOrHeight = c.Match;
    EXPECT_NEAR(canvas->GetComponent<Engine::Canvas>()->ScaleFactor(), c.Scale, 1e-4f);
    EXPECT_TRUE(RectNear(r->ScreenRectangle(), c.Expected, 2e-3f));
    EXPECT_NEAR(r->Size().x, 200, 1e-3f) << "sizes stay in reference pixels";
  }
}

TEST_F(Layout, ADegenerateReferenceOrScreenScalesByOne) {
  Engine::CanvasScaler scaler;
  // A ratio to a width of zero has no meaning, and a screen of no size would shrink everything to
  // nothing. Both fall back to 1.
  scaler.ReferenceResolution = {0, 1920};
  EXPECT_EQ(scaler.ScaleFactor({1080, 1920}), 1);
  scaler.ReferenceResolution = {1080, 1920};
  EXPECT_EQ(scaler.ScaleFactor({0, 0}), 1);
}

TEST_F(Layout, TheLayoutFollowsTheScreenAndTheParents) {
  // Stretched over its parent without a margin, so its rectangle equals the parent's and shows any
  // change to it directly.
  ScreenRect* fill = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ScreenRect* screenWide = Element("Wide", canvas, {})->GetComponent<ScreenRect>();
  screenWide->AnchorMin = {0, 0};
  screenWide->AnchorMax = {1, 0};
  screenWide->SizeDelta = {0, 10};
  EXPECT_EQ(screenWide->ScreenRectangle().width, 1080);

  Engine::Display::Current().SetSize(720, 1280);
  EXPECT_EQ(screenWide->ScreenRectangle().width, 720) << "a new screen size";
  auto* panelRect = panel->GetComponent<ScreenRect>();
  panelRect->SizeDelta = {200, 300};
  panelRect->AnchoredPosition = {10, 20};
  EXPECT_TRUE(RectNear(fill->ScreenRectangle(), {10, 20, 200, 300}));

  Engine::SceneObject* other = Element("Other", canvas, {300, 400, 50, 60});
  // With false the layout fields keep their values instead of preserving the place on screen, so
  // the element now fills the new parent.
  fill->GetNode().SetParent(&other->GetNode(), false);
  EXPECT_TRUE(RectNear(fill->ScreenRectangle(), {300, 400, 50, 60})) << "a new parent";
  // Moving the node of a root canvas has no lasting effect on the layout: the elements below stay
  // where they were.
  canvas->GetNode().SetLocalPosition({0, 0, 0});
  EXPECT_TRUE(RectNear(fill->ScreenRectangle(), {300, 400, 50, 60})) << "the canvas stays over the screen";
}

TEST_F(Layout, MovingTheNodeMovesTheElementAndReadsBackAsItsAnchoredPosition) {
  ScreenRect* r = Child({0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40});
  EXPECT_TRUE(RectNear(r->ScreenRectangle(), {110, 220, 30, 40}));

  r->GetNode().SetLocalPosition({50, 60, 0});  // as flying coins do: relative to the parent's pivot
  // The panel's pivot is its lower-left corner (100, 200).
  EXPECT_TRUE(RectNear(r->ScreenRectangle(), {150, 260, 30, 40}));
  // The anchors are at the panel's lower-left corner, which is also its pivot, so the local and
  // the anchored position are the same numbers here.
  EXPECT_EQ(r->AnchoredPosition, (Vector2{50, 60}));

  r->GetNode().SetPosition({300, 300, 0});
  EXPECT_TRUE(RectNear(r->ScreenRectangle(), {300, 300, 30, 40})) << "world positions are screen pixels";

  // The anchored position stands at (200, 100) after the world move, that is (300, 300) less the
  // panel's corner. Writing zero brings the element back to that corner.
  r->AnchoredPosition = {0, 0};
  EXPECT_TRUE(RectNear(r->ScreenRectangle(), {100, 200, 30, 40})) << "the field wins once it is set again";
}

TEST_F(Layout, NodeScaleActsAboutThePivotAndOnTheChildren) {
  ScreenRect* r = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  ScreenRect* inner = Element("Inner", &r->GetSceneObject(), {0, 0, 100, 50})->GetComponent<ScreenRect>();
  EXPECT_TRUE(RectNear(inner->ScreenRectangle(), {200, 450, 100, 50}));
  // The pivot is at (300, 500) on screen. Halving about it moves the left edge from 200 to 250 and
  // the bottom from 450 to 475, and the child keeps to the parent's corner at half its size.
  r->GetNode().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_TRUE(RectNear(r->ScreenRectangle(), {250, 475, 100, 50}));
  EXPECT_TRUE(RectNear(inner->ScreenRectangle(), {250, 475, 50, 25}));
  EXPECT_EQ(inner->Size(), (Vector2{100, 50})) << "sizes are local";

  r->GetNode().SetLocalScale({0, 0, 1});
  // Holds values that no conversion should produce, to show that a failed one leaves its output
  // alone. A scale of zero cannot be undone, so there is no local point to return.
  Vector2 local{7, 7};
  EXPECT_FALSE(r->ScreenPointToLocalPoint({300, 500}, local));
  EXPECT_EQ(local, (Vector2{7, 7}));
  EXPECT_FALSE(r->ContainsScreenPoint({300, 500})) << "scaled to nothing, it holds no point";
}

TEST_F(Layout, ScreenPointsConvertToLocalPointsAndBack) {
  Engine::Display::Current().SetSize(540, 960);
  canvas->AddComponent<Engine::CanvasScaler>();  // scale 0.5
  ScreenRect* r = Element("Box", canvas, {200, 400, 100, 60})->GetComponent<ScreenRect>();
  // Changing the pivot keeps the anchored position, so the box shifts to sit around it. At scale
  // 0.5 the node is at pixel (100, 200) and the 100 by 60 box covers 50 by 30 pixels, hence 75 to
  // 125 by 185 to 215.
  r->Pivot = {0.5f, 0.5f};  // the rectangle is centred on its node, at (200, 400) canvas units
  EXPECT_TRUE(RectNear(r->ScreenRectangle(), {75, 185, 50, 30}));
  struct Case {
    Vector2 Screen, Local;
    bool Inside;
  };
  // Local points are measured from the pivot in canvas units: (126 - 100) / 0.5 = 52, which is
  // past the half width of 50.
  const Case cases[] = {
      {{100, 200}, {0, 0}, true},     // the pivot
      {{75, 185}, {-50, -30}, true},  // the lower-left corner: edges belong to the element
      {{125, 215}, {50, 30}, true},   // the upper-right corner
      {{126, 200}, {52, 0}, false},   // just right of it
      {{100, 184}, {0, -32}, false},  // just below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Screen));
    Vector2 local;
    ASSERT_TRUE(r->ScreenPointToLocalPoint(c.Screen, local));
    EXPECT_NEAR(local.x, c.Local.x, 1e-3f);
    EXPECT_NEAR(local.y, c.Local.y, 1e-3f);
    const Vector2 back = r->LocalPointToScreenPoint(local);
    EXPECT_NEAR(back.x, c.Screen.x, 1e-3f);
    EXPECT_NEAR(back.y, c.Screen.y, 1e-3f);
    EXPECT_EQ(r->ContainsScreenPoint(c.Screen), c.Inside);
  }

  r->GetNode().SetLocalEulerAngles({0, 0, 90});  // a quarter turn about its pivot
  // The rectangle reported is the upright bounding box. The turned box reaches 15 pixels to each
  // side and 25 up and down, so (100, 220) is inside it and (120, 200), 20 to the right, is not.
  EXPECT_TRUE(RectNear(r->ScreenRectangle(), {85, 175, 30, 50}));
  EXPECT_TRUE(r->ContainsScreenPoint({100, 220})) << "along its long side, now upright";
  EXPECT_FALSE(r->ContainsScreenPoint({120, 200})) << "inside the old bounds, outside the turned rectangle";
}

TEST_F(Layout, ANestedCanvasIsLaidOutLikeAnElement) {
  Engine::SceneObject* nested = Element("Nested", panel, {50, 50, 100, 100}, false);
  nested->AddComponent<Engine::Canvas>();
  ScreenRect* inside = Element("Inside", nested, {0, 0, 10, 10})->GetComponent<ScreenRect>();
  // Having a canvas above it, this one is not stretched over the screen but keeps its own place,
  // at the panel's corner plus (50, 50).
  EXPECT_FALSE(nested->GetComponent<Engine::Canvas>()->IsRootCanvas());
  EXPECT_TRUE(RectNear(nested->GetComponent<ScreenRect>()->ScreenRectangle(), {150, 250, 100, 100}));
  EXPECT_TRUE(RectNear(inside->ScreenRectangle(), {150, 250, 10, 10}));
}

TEST_F(Layout, PlainObjectsBetweenAnElementAndItsParentAreLookedThrough) {
  Engine::SceneObject* group = Engine::SceneObject::Create("Group", &panel->GetNode());
  // An offset that must not show up: were the group taken for the parent, the element would start
  // at x 150 instead of 110.
  group->GetNode().SetLocalPosition({40, 0, 0});
  ScreenRect* r = Element("Deep", group, {10, 20, 30, 40})->GetComponent<ScreenRect>();
  EXPECT_TRUE(RectNear(r->ScreenRectangle(), {110, 220, 30, 40}))
      << "anchored in the panel, not in the group";
  EXPECT_EQ(r->ParentRectangle(), (Rect{100, 200, 400, 600}));
}

TEST_F(Layout, SetSizeWithCurrentAnchorsCountsInTheParentsUnits) {
  canvas->AddComponent<Engine::CanvasScaler>();
  Engine::Display::Current().SetSize(540, 960);
  ScreenRect* r = Child({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 10});
  r->SetSizeWithCurrentAnchors(ScreenRect::Axis::Horizontal, 300);
  r->SetSizeWithCurrentAnchors(ScreenRect::Axis::Vertical, 80);
  EXPECT_EQ(r->Size(), (Vector2{300, 80}));
  // The panel is 400 units wide and the anchors span all of it, so a width of 300 needs a delta of
  // 300 - 400 = -100. Vertically the anchors coincide and the delta is the height itself. The
  // canvas scale of 0.5 plays no part in either.
  EXPECT_EQ(r->SizeDelta, (Vector2{-100, 80}));
}

TEST_F(Layout, TheToolkitLoadsFromData) {
  // Comes before the load, because the text names its components by type and the loader has to
  // know those names.
  Engine::RegisterEngineTypes();
  // Ids are needed only where something refers to them, as the button does to the image with id 3;
  // Surface goes without one.
  const auto roots = Engine::SceneLoader::LoadText(R"({"objects": [
    {"id": 1, "name": "Root", "components": [
      {"type": "Canvas", "fields": {"sortingOrder": 3}},
      {"type": "CanvasScaler", "fields": {"referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5}},
      {"type": "FadeGroup", "fields": {"alpha": 0.5, "interactable": false, "blocksInput": false}},
      {"type": "RectMask"}], "children": [
      {"id": 2, "name": "Play", "components": [
        {"type": "ScreenRect", "fields": {"sizeDelta": [300, 120]}},
        {"id": 3, "type": "Image", "fields": {"raycastTarget": false}},
        {"type": "Button", "fields": {"interactable": false, "targetGraphic": {"ref": 3},
          "pressedColor": [0.5, 0.5, 0.5, 1], "pressedScale": 0.9}}]},
      {"name": "Surface", "components": [{"type": "ScreenRect"},
        {"type": "NonDrawingGraphic", "fields": {"raycastTarget": false}}]}]}]})",
                                                   "ui.json", Engine::SceneManager::Current().ActiveScene());
  // Stops the test if the load gave no root, since the next lines take the first one by index.
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
  Engine::SceneObject* root = roots[0];
  EXPECT_EQ(root->GetComponent<Engine::Canvas>()->SortingOrder, 3);
  const auto* scaler = root->GetComponent<Engine::CanvasScaler>();
  EXPECT_EQ(scaler->ReferenceResolution, (Vector2{720, 1280}));
  EXPECT_EQ(scaler->MatchWidthOrHeight, 0.5f);
  const auto* group = root->GetComponent<Engine::FadeGroup>();
  EXPECT_EQ(group->Alpha, 0.5f);
  EXPECT_FALSE(group->Interactable);
  EXPECT_FALSE(group->BlocksInput);
  EXPECT_NE(root->GetComponent<Engine::RectMask>(), nullptr);
  // Children keep the order they have in the text: Play is child 0 and Surface child 1.
  Engine::SceneObject& play = root->GetNode().GetChild(0).GetSceneObject();
  const auto* button = play.GetComponent<Engine::Button>();
  EXPECT_FALSE(button->Interactable);
  // The reference by id must resolve to the very image component on the same object, not to a copy
  // of it.
  EXPECT_EQ(button->TargetGraphic.Get(), play.GetComponent<Engine::Image>());
  EXPECT_EQ(button->PressedColor, (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(button->PressedScale, 0.9f);
  EXPECT_FALSE(play.GetComponent<Engine::Image>()->RaycastTarget);
  EXPECT_FALSE(
      root->GetNode().GetChild(1).GetSceneObject().GetComponent<Engine::NonDrawingGraphic>()->RaycastTarget);
}

}  // namespace
}  // namespace UiTests
