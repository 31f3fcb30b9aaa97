// Grid and linear layouts (start corners, alignment, padding, column rules, immediate rebuild) and
// the scroll view (normalized positions, clamping, elastic ends, inertia).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/anim/AnimTestSupport.h"

namespace {

using namespace Engine;

// Builds small interface trees on a 1080 x 1920 screen and compares the rectangles that the
// layouts and the scroll view produce with ones worked out by hand. The constructor makes the
// canvas, MakeBox hangs a container under it and AddChildren fills that container. A test then
// sets the component's fields, calls Rebuild or sends pointer events, and reads the outcome
// through At or the content's anchored position. Coordinates grow upwards from the bottom left, so
// the top row has the highest y. The scroll and parameterized fixtures build on the same canvas.
class LayoutTest : public AnimTests::WorldTest {
 protected:
  // The screen size is fixed before the canvas exists, because the expected coordinates count from
  // it: the middle is (540, 960), so a centred 400 x 300 box starts at 540 - 200 = 340 and 960 -
  // 150 = 810.
  LayoutTest() {
    world->World().GetDisplay().SetSize(1080, 1920);
    canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<ScreenRect>();
  }

  // A 400 x 300 rectangle in the middle of the screen: x 340..740, y 810..1110.
  ScreenRect* MakeBox(const std::string& name) {
    SceneObject* o = Make(name, canvas);
    auto* rect = o->AddComponent<ScreenRect>();
    rect->SizeDelta = {400, 300};
    return rect;
  }
  // Children with an odd pivot, so that a layout that forgets the pivot is caught.
  std::vector<ScreenRect*> AddChildren(ScreenRect& parent, const std::vector<Vector2>& sizes) {
    // The result keeps the order of creation, which is the order the layouts place them in, so
    // index i in a test is child i. Names start again at Cell0 with each call, so after a second
    // call on one parent only the returned pointers tell the children apart.
    std::vector<ScreenRect*> out;
    for (size_t i = 0; i < sizes.size(); ++i) {
      auto* rect = Make("Cell" + std::to_string(i), &parent.GetSceneObject())->AddComponent<ScreenRect>();
      // A layout has to add the pivot's share of the size to the corner it wants. If it put the
      // pivot itself at (350, 1030), a 100 x 50 cell would start at 350 - 20 = 330 and 1030 - 35 =
      // 995.
      rect->Pivot = {0.2f, 0.7f};
      rect->SizeDelta = sizes[i];
      out.push_back(rect);
    }
    return out;
  }

  SceneObject* canvas = nullptr;
};

::testing::AssertionResult At(const ScreenRect& rect, float x, float y, float width, float height) {
  // Here x and y are the bottom-left corner. An AssertionResult instead of a bool lets EXPECT_TRUE
  // print both rectangles when they differ, and the tolerance of a thousandth of a pixel absorbs
  // float rounding.
  const Rect r = rect.ScreenRectangle();
  if (std::abs(r.x - x) < 1e-3f && std::abs(r.y - y) < 1e-3f && std::abs(r.width - width) < 1e-3f &&
      std::abs(r.height - height) < 1e-3f) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "at (" << r.x << ", " << r.y << ") size (" << r.width << ", " << r.height << "), expected (" << x
         << ", " << y << ") size (" << width << ", " << height << ")";
}

// ------------------------------------------------------------------------------------------ grid

struct GridCase {
  const char* Name;
  GridLayout::Corner Corner;
  LayoutAlignment Alignment;
  int FixedColumns;     // 0: as many as fit
  // Two cells pin down the block: the first shows start corner and alignment, the fifth the wrap
  // into further rows, the fill direction and the spacing.
  Vector2 First, Last;  // bottom-left corners of the first and the fifth cell
};

class GridTest : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

// Padded area: x 350..720 (370 wide), y 850..1080 (230 high). Cells 100 x 50 with spacing (10, 5):
// three columns fit; five cells make two rows, a block of 320 x 105.
TEST_P(GridTest, PlacesCellsFromTheStartCornerAndAlignsTheBlock) {
  const GridCase& c = GetParam();
  ScreenRect* box = MakeBox("Grid");
  auto* grid = box->AddComponent<GridLayout>();
  grid->CellSize = {100, 50};
  grid->Spacing = {10, 5};
  // The order is left, right, top, bottom: x 340..740 shrinks to 350..720 and y 810..1110 to
  // 850..1080.
  grid->Padding = {10, 20, 30, 40};
  grid->StartCorner = c.Corner;
  grid->ChildAlignment = c.Alignment;
  // Without a fixed count the width decides: three cells and two gaps need 320 of the 370, a
  // fourth column would need 430.
  if (c.FixedColumns > 0) {
    grid->Constraint = GridLayout::ColumnConstraint::FixedColumnCount;
    grid->ConstraintCount = c.FixedColumns;
  }
  // The cells start at 7 x 7, so the expected 100 x 50 can only come from CellSize.
  const auto cells = AddChildren(*box, std::vector<Vector2>(5, Vector2{7, 7}));
  // Neither this child nor the inactive one below may take a cell. If both counted, seven cells
  // would make three rows and a block 160 high, which would move the cells in the cases with a
  // lower start corner or a middle or lower alignment.
  Make("NoRectangle", &box->GetSceneObject());
  AddChildren(*box, {{7, 7}})[0]->GetSceneObject().SetActive(false);
  grid->Rebuild();
  EXPECT_TRUE(At(*cells[0], c.First.x, c.First.y, 100, 50));
  EXPECT_TRUE(At(*cells[4], c.Last.x, c.Last.y, 100, 50));
}

using Corner = GridLayout::Corner;
using Align = LayoutAlignment;

// The start corner orders cells inside the block, while the alignment places the block in the
// padded area. With UpperRight the block still spans x 350..670, so the first cell starts at 570.
// MiddleCenter shifts the block by (370 - 320) / 2 = 25 and (230 - 105) / 2 = 62.5. One fixed
// column gives a block 5 * 50 + 4 * 5 = 270 high, more than the 230 available: it keeps its top
// and runs past the padding down to 810.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTest,
    ::testing::Values(
        GridCase{"UpperLeft", Corner::UpperLeft, Align::UpperLeft, 0, {350, 1030}, {460, 975}},
        GridCase{"UpperRight", Corner::UpperRight, Align::UpperLeft, 0, {570, 1030}, {460, 975}},
        GridCase{"LowerLeft", Corner::LowerLeft, Align::UpperLeft, 0, {350, 975}, {460, 1030}},
        GridCase{"LowerRight", Corner::LowerRight, Align::UpperLeft, 0, {570, 975}, {460, 1030}},
        GridCase{"MiddleCenter", Corner::UpperLeft, Align::MiddleCenter, 0, {375, 967.5f}, {485, 912.5f}},
        GridCase{"LowerRightAlignment", Corner::UpperLeft, Align::LowerRight, 0, {400, 905}, {510, 850}},
        GridCase{"TwoFixedColumns", Corner::UpperLeft, Align::UpperLeft, 2, {350, 1030}, {350, 920}},
        GridCase{"OneFixedColumnCentred", Corner::UpperLeft, Align::UpperCenter, 1, {485, 1030}, {485, 810}}),
    AnimTests::CaseName());

TEST_F(LayoutTest, AGridRebuildsAtOnceOnRequestAndAfterTheFrame) {
  ScreenRect* box = MakeBox("Grid");
  auto* grid = box->AddComponent<GridLayout>();
  grid->CellSize = {100, 50};
  // This frame passes while the grid is still empty, so it cannot have placed the cell that is
  // added next.
  world->Step();
  ScreenRect* cell = AddChildren(*box, {{7, 7}})[0];
  // Until a rebuild the cell sits with its pivot on the middle of the box and keeps its own size
  // of 7 x 7.
  EXPECT_TRUE(At(*cell, 540 - 7 * 0.2f, 960 - 7 * 0.7f, 7, 7)) << "not laid out before a rebuild";
  grid->Rebuild();
  EXPECT_TRUE(At(*cell, 340, 1060, 100, 50));
  ScreenRect* second = AddChildren(*box, {{7, 7}})[0];
  // No explicit Rebuild this time: the frame alone has to lay out the new child, one cell width to
  // the right of the first, at 340 + 100 = 440.
  world->Step();
  EXPECT_TRUE(At(*second, 440, 1060, 100, 50));
}

TEST_F(LayoutTest, AGridThatFitsItsContentGrowsDownFromItsTop) {
  ScreenRect* box = MakeBox("Grid");
  box->Pivot = {0.5f, 1};
  box->AnchoredPosition = {0, 150};  // top edge stays at 1110
  auto* grid = box->AddComponent<GridLayout>();
  grid->CellSize = {100, 50};
  grid->Spacing = {0, 10};
  grid->Padding = {0, 0, 5, 15};
  grid->Constraint = GridLayout::ColumnConstraint::FixedColumnCount;
  grid->ConstraintCount = 2;
  // Only the height follows the content; the width stays 400. With the pivot on the top edge a
  // change of height moves the bottom edge alone.
  grid->ResizeToFit = true;
  const auto cells = AddChildren(*box, std::vector<Vector2>(7, Vector2{1, 1}));
  grid->Rebuild();
  // Four rows: 4 * 50 + 3 * 10, plus the padding.
  EXPECT_TRUE(At(*box, 340, 1110 - 250, 400, 250));
  // The seventh cell is alone in the fourth row. The rows take 230 without padding, so its bottom
  // is 1110 - 5 - 230 = 875, which leaves the bottom padding of 15 above the box's new edge at
  // 860.
  EXPECT_TRUE(At(*cells[6], 340, 1110 - 5 - 230, 100, 50));
}

// ---------------------------------------------------------------------------------------- linear

struct LinearCase {
  const char* Name;
  bool Vertical, Stretch;
  LayoutAlignment Alignment;
  std::vector<Rect> Expected;  // one per child
};

class LinearLayoutTest : public LayoutTest, public ::testing::WithParamInterface<LinearCase> {};

// Children of 100 x 20, 50 x 40 and 80 x 30 with a spacing of 5 in the padded area x 350..720,
// y 850..1080.
TEST_P(LinearLayoutTest, PlacesChildrenOneAfterTheOther) {
  const LinearCase& c = GetParam();
  ScreenRect* box = MakeBox("Stack");
  // The casts give both branches one type; pointers to two sibling classes have no common type
  // that the conditional operator could pick.
  LinearLayout* layout = c.Vertical ? static_cast<LinearLayout*>(box->AddComponent<VerticalLayout>())
                                    : static_cast<LinearLayout*>(box->AddComponent<HorizontalLayout>());
  layout->Padding = {10, 20, 30, 40};
  layout->Spacing = 5;
  layout->ChildAlignment = c.Alignment;
  layout->StretchCrossAxis = c.Stretch;
  const auto children = AddChildren(*box, {{100, 20}, {50, 40}, {80, 30}});
  layout->Rebuild();
  for (size_t i = 0; i < children.size(); ++i) {
    const Rect& e = c.Expected[i];
    EXPECT_TRUE(At(*children[i], e.x, e.y, e.width, e.height)) << "child " << i;
  }
}

// Along the stacking axis the children move as one block, across it each is aligned by itself. In
// the first case the middle of the area is x 535, so widths of 100, 50 and 80 start at 485, 510
// and 495. Stretching replaces the width by 370 but keeps the heights: the stack is 20 + 40 + 30 +
// 2 * 5 = 100 high and, aligned low, runs from 950 down to 850. The horizontal block is 240 wide
// and starts at 720 - 240 = 480 when aligned right.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearLayoutTest,
    ::testing::Values(LinearCase{"VerticalUpperCenter",
                                 true,
                                 false,
                                 Align::UpperCenter,
                                 {{485, 1060, 100, 20}, {510, 1015, 50, 40}, {495, 980, 80, 30}}},
                      LinearCase{"VerticalStretched",
                                 true,
                                 true,
                                 Align::LowerLeft,
                                 {{350, 930, 370, 20}, {350, 885, 370, 40}, {350, 850, 370, 30}}},
                      LinearCase{"HorizontalMiddleLeft",
                                 false,
                                 false,
                                 Align::MiddleLeft,
                                 {{350, 955, 100, 20}, {455, 945, 50, 40}, {510, 950, 80, 30}}},
                      LinearCase{"HorizontalLowerRight",
                                 false,
                                 false,
                                 Align::LowerRight,
                                 {{480, 850, 100, 20}, {585, 850, 50, 40}, {640, 850, 80, 30}}}),
    AnimTests::CaseName());

// ------------------------------------------------------------------------------------ scroll view

class ScrollTest : public LayoutTest {
 protected:
  // A 400 x 300 viewport (y 810..1110) with a 900 high content hanging from its top: 600 pixels
  // of it are hidden, and the content's anchored y runs from 0 (top shown) to 600 (bottom shown).
  ScrollTest() {
    ScreenRect* view = MakeBox("Scroll");
    scroll = view->AddComponent<ScrollView>();
    content = Make("Content", &view->GetSceneObject())->AddComponent<ScreenRect>();
    // Both anchors lie on the view's top edge and span its width, so a SizeDelta of 0 in x means
    // as wide as the view, and the anchored y is the distance scrolled.
    content->AnchorMin = {0, 1};
    content->AnchorMax = {1, 1};
    content->Pivot = {0.5f, 1};
    content->SizeDelta = {0, 900};
    scroll->Content = content;
    // With inertia off, a release leaves no glide that could blur where the content settles. The
    // flick test switches it on.
    scroll->Inertia = false;
  }

  // The pointer stays down afterwards, so a test can look at held content before it calls Release.
  // An upward drag raises the anchored y and reveals what lies further down.
  void Drag(float fromY, float toY) {
    PointerEventData e;
    e.Position = {500, fromY};
    scroll->OnBeginDrag(e);
    e.Position = {500, toY};
    scroll->OnDrag(e);
  }
  void Release() { scroll->OnEndDrag({}); }

  ScrollView* scroll = nullptr;
  ScreenRect* content = nullptr;
};

TEST_F(ScrollTest, NormalizedPositionRunsFromBottomToTopAndIsClamped) {
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
  // The anchored y is (1 - position) * 600, so 0.25 gives 450. Values outside 0..1 act like the
  // nearer end and also read back as that end.
  const struct {
    float Set, AnchoredY, ReadBack;
  } cases[] = {{0, 600, 0}, {0.25f, 450, 0.25f}, {1, 0, 1}, {-3, 600, 0}, {7, 0, 1}};
  for (const auto& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.Set);
    EXPECT_NEAR(content->AnchoredPosition.y, c.AnchoredY, 1e-3f) << "set " << c.Set;
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.ReadBack, 1e-5f) << "set " << c.Set;
  }
}

TEST_F(ScrollTest, ContentSmallerThanTheViewStaysAtTheTop) {
  // With 200 in a view of 300 nothing is hidden, so there is no range to scroll: position 0 leaves
  // the content at the top, and after a drag it has to return there.
  content->SizeDelta = {0, 200};
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->AnchoredPosition.y, 0);
  Drag(900, 950);
  Release();
  world->StepSeconds(2);
  EXPECT_NEAR(content->AnchoredPosition.y, 0, 0.5f);
}

struct ScrollCase {
  const char* Name;
  ScrollView::Movement Movement;
  float DragBy;                // pixels up
  // An elastic end needs a range rather than a value: the content must pass the end by at least 1
  // pixel, yet lag at least 1 behind the pointer.
  float DuringMin, DuringMax;  // the content's anchored y while held
  float Settled;               // two seconds after release
};

class ScrollMovementTest : public ScrollTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollMovementTest, EndsAreElasticClampedOrOpen) {
  const ScrollCase& c = GetParam();
  scroll->MovementType = c.Movement;
  Drag(900, 900 + c.DragBy);
  EXPECT_GE(content->AnchoredPosition.y, c.DuringMin);
  EXPECT_LE(content->AnchoredPosition.y, c.DuringMax);
  // A frame with the pointer still down must not start the return to the end.
  world->Step();
  EXPECT_GE(content->AnchoredPosition.y, c.DuringMin) << "held content stays put";
  Release();
  world->StepSeconds(2);
  EXPECT_NEAR(content->AnchoredPosition.y, c.Settled, 0.5f);
  // At rest the speed has to be zero, not merely small.
  EXPECT_FLOAT_EQ(scroll->Velocity().y, 0);
}

using Movement = ScrollView::Movement;

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollMovementTest,
    ::testing::Values(ScrollCase{"InsideTheRange", Movement::Elastic, 250, 250, 250, 250},
                      // Pulled 100 past the top: it follows less than the finger and springs back.
                      ScrollCase{"ElasticTop", Movement::Elastic, -100, -99, -1, 0},
                      ScrollCase{"ElasticBottom", Movement::Elastic, 700, 601, 699, 600},
                      ScrollCase{"ClampedTop", Movement::Clamped, -100, 0, 0, 0},
                      ScrollCase{"ClampedBottom", Movement::Clamped, 700, 600, 600, 600},
                      ScrollCase{"Unrestricted", Movement::Unrestricted, -100, -100, -100, -100}),
    AnimTests::CaseName());

TEST_F(ScrollTest, AFlickGlidesOnAndSlowsDown) {
  scroll->Inertia = true;
  PointerEventData e;
  e.Position = {500, 900};
  scroll->OnBeginDrag(e);
  for (int i = 1; i <= 6; ++i) {
    e.Position.y += 10;  // 600 pixels per second
    scroll->OnDrag(e);
    // Each move is followed by a sixtieth of a second, which gives the drag a speed; 10 pixels in
    // that time make the 600.
    scroll->Advance(1 / 60.0f);
  }
  Release();
  const float released = content->AnchoredPosition.y;
  EXPECT_FLOAT_EQ(released, 60);
  scroll->Advance(0.1f);
  const float speed = scroll->Velocity().y;
  EXPECT_GT(content->AnchoredPosition.y, released);
  EXPECT_GT(speed, 100);
  scroll->Advance(0.1f);
  EXPECT_LT(scroll->Velocity().y, speed);
  // Six seconds leave room for the glide to die out, and the place of rest must still lie within
  // the scroll range.
  world->StepSeconds(6);
  EXPECT_FLOAT_EQ(scroll->Velocity().y, 0) << "the glide comes to rest";
  const float rest = content->AnchoredPosition.y;
  EXPECT_GT(rest, released);
  EXPECT_LE(rest, 600);
}

TEST_F(ScrollTest, LoadsFromData) {
  // The view refers to object 2 before that object appears in the text, so references have to be
  // resolved across the whole tree. Enum values are given by name.
  const auto roots = LoadObjects(R"({"objects": [{"id": 1, "name": "List", "components": [
      {"type": "ScreenRect"},
      {"type": "ScrollView", "fields": {"Content": {"ref": 2}, "MovementType": "Clamped", "Inertia": false}}],
      "children": [{"id": 2, "name": "Items", "components": [
        {"type": "ScreenRect"},
        {"type": "GridLayout", "fields": {"CellSize": [120, 80], "StartCorner": "LowerRight",
          "Constraint": "FixedColumnCount", "ConstraintCount": 3, "ChildAlignment": "MiddleCenter",
          "Padding": {"Left": 4, "Top": 2}}}]}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(world->CountLogs(LogKind::Error), 0) << world->LogText();
  const auto* view = roots[0]->GetComponent<ScrollView>();
  // Following Content to the grid proves that the reference led to the object with id 2.
  const auto* grid = view->Content->GetComponent<GridLayout>();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(view->MovementType, Movement::Clamped);
  EXPECT_EQ(grid->StartCorner, Corner::LowerRight);
  EXPECT_EQ(grid->ConstraintCount, 3);
  EXPECT_EQ(grid->ChildAlignment, Align::MiddleCenter);
  EXPECT_FLOAT_EQ(grid->Padding.Left, 4);
  EXPECT_FLOAT_EQ(grid->CellSize.x, 120);
}

}  // namespace
