// The text label component: fonts from data and their failures, the quads it emits (alpha, clip,
// outline, shadow), integers without building strings, and relayout when its rectangle changes.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/object/SceneObject.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"

namespace Engine {
namespace {

// Fixture with one label of known position and size under a canvas. Tests change the label's
// public fields, then read the result through Draw() or Layout(), so they need no renderer and no
// frame loop.
class TextLabelTest : public ::testing::Test {
 protected:
  TextLabelTest() {
    RegisterEngineTypes();
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<ScreenRect>();
    // The label hangs below the canvas node. The last test of drawing nothing builds a label
    // without a canvas or rectangle for contrast.
    SceneObject* object = SceneObject::Create("Label", &canvas->GetNode());
    rect = object->AddComponent<ScreenRect>();
    // A position away from the origin makes the vertex checks meaningful: with the rectangle at
    // zero, glyph coordinates inside the rectangle and coordinates on the canvas would be the same
    // numbers.
    rect->AnchoredPosition = {100, -200};
    rect->SizeDelta = {600, 120};
    label = object->AddComponent<TextLabel>();
    label->Font = Resources::Current().Load<FontAsset>("Fonts/Display");
  }

  // Each call fills a new list, so the counts a test reads belong to that one call. The default
  // context stands for a draw without special alpha or clip.
  DrawList Draw(const GraphicDrawContext& context = {}) const {
    DrawList list;
    label->PopulateDrawList(list, context);
    return list;
  }
  // Each glyph quad owns four vertices, so 12 vertices mean 3 quads. The division would hide a
  // stray remainder, which is why one test also checks the index count.
  size_t QuadCount(const DrawList& list) const { return list.Vertices().size() / 4; }

  // Members are set up before the constructor body runs, so the world is there by the time the
  // body creates objects and loads the font. Destruction runs the other way, with the world's own
  // cleanup after the plain pointers.
  Testing::TestWorld world;
  ScreenRect* rect = nullptr;
  TextLabel* label = nullptr;
};

// A non-null asset alone would not prove that a font opened: an asset whose file is missing or
// broken still loads, with a null Atlas(). Hence the check on the atlas and on the error log.
TEST_F(TextLabelTest, ShippedFontResourcesOpen) {
  for (const char* name : {"Fonts/Display", "Fonts/Text"}) {
    const FontAsset* font = Resources::Current().Load<FontAsset>(name);
    ASSERT_NE(font, nullptr) << name;
    EXPECT_NE(font->Atlas(), nullptr) << name;
  }
  EXPECT_EQ(world.CountLogs(LogKind::Error), 0) << world.LogText();
}

// Uses no fixture, because each case needs its own content directory and a world that starts with
// an empty error count.
TEST(TextLabelFonts, MissingOrBrokenFontLogsOneLineAndTheLabelDrawsNothing) {
  struct Case {
    const char* File;
    const char* Named;  // what the log line must name
  };
  // Three ways to fail: a file that was not written, a file that is there but holds plain text,
  // and a path that climbs out of the content directory. The log must repeat the path as far as
  // Named gives it.
  const Case cases[] = {
      {"fonts/missing.ttf", "missing.ttf"},
      {"fonts/broken.ttf", "broken.ttf"},
      {"../outside.ttf", "../outside.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    // Declared before the world that reads from its directory, so it is destroyed after the world
    // at the end of each pass.
    Testing::ContentFixture content;
    content.Write("fonts/broken.ttf", "not a font at all");
    // The raw string stops inside the JSON value and the last piece closes it, so the first case
    // gives a Font whose File is "fonts/missing.ttf".
    content.WriteResource("Fonts/Bad",
                          std::string(R"({"type": "Font", "fields": {"File": ")") + c.File + "\"}}");
    Testing::TestWorld world({.ContentDirectory = content.Directory()});
    RegisterEngineTypes();
    FontAsset* font = Resources::Current().Load<FontAsset>("Fonts/Bad");
    // The asset itself must exist even though its font does not, so that the label below can hold
    // it and meet the null atlas while drawing.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Atlas(), nullptr);
    // The one line has to name both the font file and the resource that asked for it, so that
    // someone reading the log can find either.
    ASSERT_EQ(world.CountLogs(LogKind::Error), 1) << world.LogText();
    EXPECT_TRUE(world.HasLogContaining(LogKind::Error, c.Named)) << world.LogText();
    EXPECT_TRUE(world.HasLogContaining(LogKind::Error, "Bad")) << world.LogText();

    SceneObject* object = SceneObject::Create("Label");
    object->AddComponent<ScreenRect>();
    auto* label = object->AddComponent<TextLabel>();
    label->Font = font;
    label->SetText("still here");
    DrawList list;
    // Three draws stand for three frames. The error count after them must still be 1: a label with
    // a bad font is skipped quietly and does not log on each frame.
    for (int frame = 0; frame < 3; ++frame)
      label->PopulateDrawList(list, {});
    EXPECT_TRUE(list.Commands().empty());
    EXPECT_EQ(label->Layout(), nullptr);
    EXPECT_EQ(world.CountLogs(LogKind::Error), 1) << world.LogText();
  }
}

TEST_F(TextLabelTest, EmitsOneDistanceFieldQuadPerVisibleGlyph) {
  // Four characters, but the space has no bitmap, so three quads are expected: 12 vertices and 3 *
  // 6 = 18 indices, in a single command.
  label->SetText("Hi 5");
  label->Color = Color(1, 0.5f, 0.25f, 0.8f);
  const Rect clip(10, 20, 300, 400);
  // The context's alpha multiplies the label's own, 0.8 * 0.5 = 0.4, and leaves red, green and
  // blue as they are. The clip passes through to the command unchanged.
  const DrawList list = Draw({.Alpha = 0.5f, .Clip = clip});
  ASSERT_EQ(QuadCount(list), 3u);
  ASSERT_EQ(list.Commands().size(), 1u);
  const DrawCommand& command = list.Commands()[0];
  EXPECT_EQ(command.Shading, DrawShading::DistanceField);
  // The command refers to the atlas image in memory by its address, so the path stays empty.
  // Comparing addresses also shows that the label draws from the font's own image and not from a
  // copy.
  EXPECT_EQ(command.Texture.Memory, &label->Font->Atlas()->Image());
  EXPECT_TRUE(command.Texture.Path.empty());
  EXPECT_EQ(command.Clip, clip);
  EXPECT_EQ(command.IndexCount, 18u);
  EXPECT_GT(command.Style.Softness, 0);
  EXPECT_EQ(command.Style.OutlineWidth, 0);

  const Rect area = rect->ScreenRectangle();
  const std::vector<LaidGlyph>& glyphs = label->Layout()->Glyphs();
  for (size_t q = 0; q < 3; ++q) {
    // The corners run bottom left, bottom right, top right, top left, so v[0] matches the glyph's
    // Min and v[2] its Max. Quads come in the same order as the glyphs of the layout, which lets
    // one index serve both.
    const DrawVertex* v = &list.Vertices()[q * 4];
    EXPECT_EQ(v[0].Tint, Color(1, 0.5f, 0.25f, 0.4f));
    EXPECT_NEAR(v[0].Position.x, area.x + glyphs[q].Min.x, 1e-3f);
    EXPECT_NEAR(v[0].Position.y, area.y + glyphs[q].Min.y, 1e-3f);
    EXPECT_NEAR(v[2].Position.x, area.x + glyphs[q].Max.x, 1e-3f);
    EXPECT_NEAR(v[2].Position.y, area.y + glyphs[q].Max.y, 1e-3f);
    // The bottom corners sample the bitmap's lower rows, which sit further down the image.
    EXPECT_GT(v[0].Uv.y, v[3].Uv.y);
    EXPECT_LT(v[0].Uv.x, v[1].Uv.x);
    for (int k = 0; k < 4; ++k) {
      EXPECT_GE(v[k].Uv.x, 0);
      EXPECT_LE(v[k].Uv.x, 1);
      EXPECT_GE(v[k].Uv.y, 0);
      EXPECT_LE(v[k].Uv.y, 1);
    }
  }
}

TEST_F(TextLabelTest, OutlineAndShadowComeFromTheSameGlyphs) {
  // Two glyphs drawn twice, once as shadow and once as text, give 4 quads. The first 8 vertices
  // belong to the shadow and the next 8 to the text, in the same glyph order.
  label->SetText("OK");
  label->FontSize = 84;
  label->OutlineWidth = 0.07f;
  label->OutlineColor = Color(0.1f, 0.1f, 0.4f, 1);
  label->ShadowColor = Color(0, 0, 0, 0.5f);
  label->ShadowOffset = {0, -4};
  const DrawList list = Draw({.Alpha = 0.5f});
  ASSERT_EQ(QuadCount(list), 4u);
  ASSERT_EQ(list.Commands().size(), 2u);  // the shadow first, below the text
  const DrawCommand& shadow = list.Commands()[0];
  const DrawCommand& text = list.Commands()[1];
  // The shadow's outline takes the shadow colour, not the outline colour, so the shadow is one
  // flat silhouette of the outlined text. Its alpha is 0.5 * 0.5 = 0.25.
  EXPECT_EQ(shadow.Style.OutlineColor, Color(0, 0, 0, 0.25f));
  EXPECT_EQ(text.Style.OutlineColor, Color(0.1f, 0.1f, 0.4f, 0.5f));
  // 7 % of the size is 0.07 * 48 base pixels of distance, over a field of twice the spread.
  EXPECT_NEAR(text.Style.OutlineWidth, 0.07f * 48 / 16, 1e-4f);
  EXPECT_EQ(shadow.Style.OutlineWidth, text.Style.OutlineWidth);
  for (size_t k = 0; k < 8; ++k) {
    const DrawVertex& s = list.Vertices()[k];
    const DrawVertex& t = list.Vertices()[k + 8];
    EXPECT_EQ(s.Tint, Color(0, 0, 0, 0.25f));
    EXPECT_NEAR(s.Position.x, t.Position.x, 1e-4f);
    // The y axis points up, so an offset of -4 puts the shadow below the text.
    EXPECT_NEAR(s.Position.y, t.Position.y - 4, 1e-4f);
    EXPECT_EQ(s.Uv, t.Uv);
  }
}

// The outline and the soft edge have to share a limited range of distances, so the label must
// limit them together and not one by one.
TEST_F(TextLabelTest, OutlineAndEdgeStayInsideTheField) {
  label->SetText("A");
  for (const float size : {2.0f, 48.0f, 200.0f}) {
    // Uncapped, a width of 1 would come to 1 * 48 / 16 = 3, six times the 0.5 that outline and
    // softness may reach together. A negative width has to end up as no outline.
    for (const float width : {-1.0f, 0.0f, 1.0f}) {  // 1: far more than the spread holds
      label->FontSize = size;
      label->OutlineWidth = width;
      const DrawList list = Draw();
      ASSERT_EQ(list.Commands().size(), 1u);
      const DistanceFieldStyle& style = list.Commands()[0].Style;
      // The softness must stay above zero at large sizes too, where the edge covers a small part
      // of the field, and below the limit at size 2, where it would spread widest.
      EXPECT_GT(style.Softness, 0) << size;
      EXPECT_GE(style.OutlineWidth, 0) << width;
      EXPECT_LE(style.OutlineWidth + style.Softness, 0.5f + 1e-6f) << size << " " << width;
    }
  }
}

TEST_F(TextLabelTest, WritesIntegersWithPrefixAndSuffix) {
  struct Case {
    const char* Prefix;
    int Value;
    const char* Suffix;
    const char* Expected;
  };
  // INT_MIN is the hard one: its positive counterpart does not fit in an int, so code that negates
  // the value before writing digits would overflow. Its "+" prefix shows that a prefix goes in
  // front of the minus sign.
  const Case cases[] = {
      {"", 0, "", "0"},     {"x", 3, " CLAIM", "x3 CLAIM"},     {"Score: ", 85, "%", "Score: 85%"},
      {"", -45, "", "-45"}, {"+", INT_MIN, "", "+-2147483648"}, {"", INT_MAX, " coins", "2147483647 coins"},
  };
  for (const Case& c : cases) {
    label->SetInteger(c.Prefix, c.Value, c.Suffix);
    EXPECT_EQ(label->Text(), c.Expected);
  }
  // The last case left " coins" behind, so this also shows that the short form drops an earlier
  // suffix.
  label->SetInteger(7);
  EXPECT_EQ(label->Text(), "7");
}

// TextRevision() tells whether a call really rewrote the text. A caller may then set the same
// score on every frame without causing a new layout.
TEST_F(TextLabelTest, WritingWhatIsShownDoesNoWork) {
  label->SetInteger("x", 5, "");
  struct Step {
    const char* Prefix;
    int Value;
    const char* Suffix;
    bool Changes;
    const char* Shown;
  };
  // The steps run in order on one label, and each is compared with the state its predecessor left.
  // The last one shows that the parts are compared, not the finished text: 66 and "6" plus 6 read
  // alike, yet the revision moves.
  const Step steps[] = {
      {"x", 5, "", false, "x5"}, {"x", 6, "", true, "x6"},  {"x", 6, "%", true, "x6%"},
      {"", 6, "%", true, "6%"},  {"", 6, "%", false, "6%"}, {"", 6, "", true, "6"},
      {"", 66, "", true, "66"},  {"6", 6, "", true, "66"},  // same text, other parts: written again
  };
  for (const Step& s : steps) {
    const uint32_t before = label->TextRevision();
    label->SetInteger(s.Prefix, s.Value, s.Suffix);
    EXPECT_EQ(label->TextRevision() != before, s.Changes) << s.Prefix << s.Value << s.Suffix;
    EXPECT_EQ(label->Text(), s.Shown);
  }
  label->SetText("hello");
  const uint32_t revision = label->TextRevision();
  label->SetText("hello");
  EXPECT_EQ(label->TextRevision(), revision);
  label->SetInteger(66);
  EXPECT_NE(label->TextRevision(), revision);  // the text changed behind the integer
  EXPECT_EQ(label->Text(), "66");
}

TEST_F(TextLabelTest, LayoutIsKeptUntilTextRectangleOrSettingsChange) {
  label->SetText("one two three four five");
  label->FontSize = 60;
  const TextLayout* layout = label->Layout();
  ASSERT_NE(layout, nullptr);
  // The line count and the first line are copied, because a later rebuild may overwrite the layout
  // that the pointer refers to.
  const size_t wide = layout->Lines().size();
  const LaidLine first = layout->Lines()[0];
  label->Layout();
  EXPECT_EQ(layout->Lines()[0].Width, first.Width);

  // The test writes plain fields and tells the label nothing, so Layout() itself must notice the
  // change. At size 60 the text needs more lines in 250 than it did in 600.
  rect->SizeDelta = {250, 400};
  EXPECT_GT(label->Layout()->Lines().size(), wide);
  label->Alignment = TextAlignment::TopLeft;
  EXPECT_EQ(label->Layout()->Lines()[0].X, 0);
  label->FontSize = 30;
  EXPECT_EQ(label->Layout()->FontSize(), 30);
  // Empty text still has a layout, only one without lines. A null layout is what a label with a
  // failed font returns.
  label->SetText("");
  EXPECT_TRUE(label->Layout()->Lines().empty());
  EXPECT_TRUE(Draw().Commands().empty());
}

TEST_F(TextLabelTest, DrawsNothingWithoutFontRectangleOrText) {
  label->SetText("hidden");
  // The text is set and the rectangle is in place, so the missing font alone must stop the
  // drawing.
  label->Font = nullptr;
  EXPECT_TRUE(Draw().Commands().empty());
  SceneObject* bare = SceneObject::Create("Bare");
  auto* orphan = bare->AddComponent<TextLabel>();
  orphan->Font = Resources::Current().Load<FontAsset>("Fonts/Display");
  orphan->SetText("no rectangle");
  DrawList list;
  orphan->PopulateDrawList(list, {});
  EXPECT_TRUE(list.Commands().empty());
  // A label that lacks a font or a rectangle counts as unfinished setup and logs no error, unlike
  // a font that fails to open.
  EXPECT_EQ(world.CountLogs(LogKind::Error), 0) << world.LogText();
}

TEST_F(TextLabelTest, EveryFieldLoadsFromData) {
  // The keys do not all match the C++ names: "color" fills Color, "m_text" fills what Text()
  // returns and "sizeDelta" fills SizeDelta. Renaming a field in code must keep these keys
  // readable.
  const std::vector<SceneObject*> roots =
      SceneLoader::LoadText(R"({"objects": [{"name": "Caption", "components": [
      {"type": "ScreenRect", "fields": {"sizeDelta": [800, 200]}},
      {"type": "TextLabel", "fields": {
        "color": [1, 1, 1, 0.5], "m_text": "LEVEL 1", "Font": {"asset": "Fonts/Display"}, "FontSize": 84,
        "Alignment": "BottomRight", "Overflow": "Truncate", "AutoSize": true, "MinFontSize": 40,
        "LineSpacing": 1.2, "OutlineColor": [0, 0, 0.3], "OutlineWidth": 0.07,
        "ShadowColor": [0, 0, 0, 0.4], "ShadowOffset": [0, -6]}}]}]})",
                            "caption.json", SceneManager::Current().ActiveScene());
  EXPECT_EQ(world.CountLogs(LogKind::Error), 0) << world.LogText();
  ASSERT_EQ(roots.size(), 1u);
  const TextLabel* loaded = roots[0]->GetComponent<TextLabel>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Color, Color(1, 1, 1, 0.5f));
  EXPECT_EQ(loaded->Text(), "LEVEL 1");
  EXPECT_EQ(loaded->Font.Get(), Resources::Current().Load<FontAsset>("Fonts/Display"));
  EXPECT_EQ(loaded->FontSize, 84);
  EXPECT_EQ(loaded->Alignment, TextAlignment::BottomRight);
  EXPECT_EQ(loaded->Overflow, TextOverflow::Truncate);
  EXPECT_TRUE(loaded->AutoSize);
  EXPECT_EQ(loaded->MinFontSize, 40);
  EXPECT_FLOAT_EQ(loaded->LineSpacing, 1.2f);
  // The data gives three numbers for this colour, so the alpha falls back to 1.
  EXPECT_EQ(loaded->OutlineColor, Color(0, 0, 0.3f, 1));
  EXPECT_FLOAT_EQ(loaded->OutlineWidth, 0.07f);
  EXPECT_EQ(loaded->ShadowColor, Color(0, 0, 0, 0.4f));
  EXPECT_EQ(loaded->ShadowOffset, Vector2(0, -6));
  // Loading alone must be enough for a layout: no setter has run on this label, so the text read
  // from data has to count as new.
  ASSERT_NE(loaded->Layout(), nullptr);
  EXPECT_EQ(loaded->Layout()->Lines().size(), 1u);
}

}  // namespace
}  // namespace Engine
