/*
 * Holds a text, lays it out in the label's own units and draws it as distance-field quads scaled
 * to screen pixels. A change of text raises a revision number; the layout is built when next asked
 * for and kept until the revision, the font's atlas or a layout setting differs. Drawing uses that
 * one layout for both the shadow and the text. Colours, outline and shadow are not in the key, so
 * changing them costs no new layout.
 */
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <charconv>

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

void TextLabel::SetText(std::string_view text) {
  // Equal text returns before the revision changes, which keeps the layout. Code that writes
  // m_text elsewhere has to raise the revision too, or a layout already built stays in use.
  if (text == m_text) return;
  m_text.assign(text);
  _showsInteger = false;
  ++_revision;
}

void TextLabel::SetInteger(std::string_view prefix, int value, std::string_view suffix) {
  char digits[12];  // "-2147483648" and room to spare
  // std::to_chars writes no terminating zero, so the length comes from the end pointer it returns.
  const std::string_view number(
      digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof(digits), value).ptr - digits));
  const std::string_view shown(m_text);
  // A counter set to the same number every frame ends here, with the string and the revision
  // untouched.
  if (_showsInteger && value == _integer && shown.size() == prefix.size() + number.size() + suffix.size() &&
      shown.starts_with(prefix) && shown.ends_with(suffix))
    return;
  m_text.assign(prefix);
  m_text.append(number);
  m_text.append(suffix);
  _showsInteger = true;
  _integer = value;
  ++_revision;
}

const TextLayout* TextLabel::Layout() const {
  const ScreenRect* rect = GetComponent<ScreenRect>();
  return rect ? LayoutIn(rect->LocalRectangle()) : nullptr;
}

// The result points to the one kept layout, which a later call with another area or other settings
// rebuilds in place. It is null without a font or an atlas.
const TextLayout* TextLabel::LayoutIn(const Engine::Rect& area) const {
  GlyphAtlas* atlas = Font ? Font->Atlas() : nullptr;
  if (!atlas) return nullptr;
  // Settings are compared by value, so a field can be assigned directly and still cause a new
  // layout. Just the size of the area counts, so moving the label keeps the layout.
  const LayoutKey key{{.Area = area.Size(),
                       .FontSize = FontSize,
                       .Alignment = Alignment,
                       .Overflow = Overflow,
                       .AutoSize = AutoSize,
                       .MinFontSize = MinFontSize,
                       .LineSpacing = LineSpacing},
                      atlas,
                      _revision};
  if (!_hasLayout || !(key == _laidOut)) {
    _layout.Build(*atlas, m_text, key.Settings);
    _laidOut = key;
    _hasLayout = true;
  }
  return &_layout;
}

void TextLabel::PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const {
  const ScreenRect* rect = GetComponent<ScreenRect>();
  if (!rect) return;
  // Text is laid out in the label's own units (a canvas scaler's reference pixels) and drawn scaled
  // to the screen, so it keeps its size relative to the rest of the interface.
  const Engine::Rect area = rect->ScreenRectangle();
  const Engine::Rect local = rect->LocalRectangle();
  // A label 200 units wide that covers 300 pixels gives 1.5. The ratio of the widths serves both
  // axes.
  const float scale = local.width > 0 ? area.width / local.width : 1.0f;
  const TextLayout* layout = LayoutIn(local);
  // Font size and scale are divisors below, so zero has to stop here. A layout also proves that
  // Font and its atlas exist, which the next line relies on.
  if (!layout || layout->Glyphs().empty() || layout->FontSize() <= 0 || scale <= 0) return;
  const GlyphAtlas& atlas = *Font->Atlas();
  const GlyphAtlasSettings& settings = atlas.Settings();

  // Distances in the atlas run from 0 to 1 over twice the spread, in base pixels; a screen pixel covers
  // base / size of those.
  const float unitsPerPixel = static_cast<float>(settings.BaseSize) /
                              (layout->FontSize() * scale * 2.0f * static_cast<float>(settings.Spread));
  DistanceFieldStyle style;
  // Half a screen pixel in distance units. Base size 48, spread 6, font size 24 and scale 2 give
  // 48 / 576, about 0.083 per pixel, so the softness is about 0.042.
  style.Softness = std::min(0.5f * unitsPerPixel, 0.5f);  // tiny text is all edge
  const float outline =
      OutlineWidth * static_cast<float>(settings.BaseSize) / (2.0f * static_cast<float>(settings.Spread));
  // The width is a fraction of the font size: 0.05 at base size 48 and spread 6 gives 0.2.
  // Softness is at most 0.5, so the upper bound does not fall below the lower one, as std::clamp
  // requires.
  style.OutlineWidth = std::clamp(outline, 0.0f, 0.5f - style.Softness);  // the field ends at the spread
  style.OutlineColor = OutlineColor.WithAlpha(OutlineColor.a * context.Alpha);

  if (ShadowColor.a > 0) {
    const Engine::Color shadow = ShadowColor.WithAlpha(ShadowColor.a * context.Alpha);
    DistanceFieldStyle shadowStyle = style;
    shadowStyle.OutlineColor = shadow;  // the shadow falls from the outlined shape
    // Added before the text so that the text covers it. The offset is in label units, hence the
    // scale.
    EmitGlyphs(list, *layout, atlas, area.Position() + ShadowOffset * scale, scale, shadow, shadowStyle,
               context.Clip);
  }
  EmitGlyphs(list, *layout, atlas, area.Position(), scale, DrawColor(context), style, context.Clip);
}

void TextLabel::EmitGlyphs(DrawList& list, const TextLayout& layout, const GlyphAtlas& atlas, Vector2 origin,
                           float scale, Engine::Color tint, const DistanceFieldStyle& style,
                           const Engine::Rect& clip) const {
  const PixelImage& image = atlas.Image();
  const DrawTexture texture{.Memory = &image};
  const float width = static_cast<float>(image.Width);
  const float height = static_cast<float>(image.Height);  // read now: the atlas may have grown since layout
  for (const LaidGlyph& g : layout.Glyphs()) {
    const Vector2 min = origin + g.Min * scale;
    const Vector2 max = origin + g.Max * scale;
    // Atlas pixels become fractions of the image: X 64 and width 32 in an image 256 wide give 0.25
    // to 0.375.
    const float u0 = static_cast<float>(g.Source->X) / width;
    const float u1 = (static_cast<float>(g.Source->X) + g.Source->Size.x) / width;
    const float v0 = static_cast<float>(g.Source->Y) / height;  // top row
    const float v1 = (static_cast<float>(g.Source->Y) + g.Source->Size.y) / height;
    const Vector2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    // The corners start at the bottom left and y points up, while atlas rows count down from the
    // top, so the bottom corners take v1.
    const Vector2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    list.AddQuad(corners, uvs, tint, texture, DrawShading::DistanceField, style, clip);
  }
}

void TextLabel::RegisterType() {
  auto& r = TypeRegistry::Instance();
  r.Enum<TextAlignment>("TextAlignment", {{"TopLeft", 0},
                                          {"Top", 1},
                                          {"TopRight", 2},
                                          {"Left", 3},
                                          {"Center", 4},
                                          {"Right", 5},
                                          {"BottomLeft", 6},
                                          {"Bottom", 7},
                                          {"BottomRight", 8}});
  r.Enum<TextOverflow>("TextOverflow", {{"Wrap", 0}, {"Overflow", 1}, {"Truncate", 2}});
  // The strings are the registered names and need not match the members: Color is registered as
  // color. Renaming a member should leave its string alone.
  r.Component<TextLabel>("TextLabel")
      .Field("color", &TextLabel::Color)
      .Field("raycastTarget", &TextLabel::RaycastTarget)
      .Field("m_text", &TextLabel::m_text)
      .Field("Font", &TextLabel::Font)
      .Field("FontSize", &TextLabel::FontSize)
      .Field("Alignment", &TextLabel::Alignment)
      .Field("Overflow", &TextLabel::Overflow)
      .Field("AutoSize", &TextLabel::AutoSize)
      .Field("MinFontSize", &TextLabel::MinFontSize)
      .Field("LineSpacing", &TextLabel::LineSpacing)
      .Field("OutlineColor", &TextLabel::OutlineColor)
      .Field("OutlineWidth", &TextLabel::OutlineWidth)
      .Field("ShadowColor", &TextLabel::ShadowColor)
      .Field("ShadowOffset", &TextLabel::ShadowOffset);
}

}  // namespace Engine
