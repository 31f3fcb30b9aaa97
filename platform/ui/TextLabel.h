#pragma once
// A graphic that draws text in the rectangle of its object's ScreenRect, from a font's distance-field
// atlas: any size stays crisp, and the outline and the drop shadow come from the same glyphs. The
// layout is kept until the text, the rectangle's size or a setting changes, so a steady label costs
// only its quads each frame; counters write integers without building a string.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/Vector2.h"
#include "platform/object/Ref.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/FontAsset.h"
#include "platform/ui/Image.h"

namespace Engine {

class TextLabel : public Graphic {
 public:
  // text
  Ref<FontAsset> Font;  // none, or a font whose file failed to open: the label draws nothing
  float FontSize = 48;  // pixels; with AutoSize the largest size tried
  TextAlignment Alignment = TextAlignment::Center;
  TextOverflow Overflow = TextOverflow::Wrap;
  bool AutoSize = false;  // shrink in whole pixels until the text fits the rectangle
  float MinFontSize = 24;
  float LineSpacing = 1;  // times the font's line height

  // effects
  Engine::Color OutlineColor = Engine::Color::Black();
  float OutlineWidth = 0;  // fraction of the font size (0.07 is a bold caption's); 0 draws none
  Engine::Color ShadowColor = Engine::Color::Clear();  // alpha 0 draws no shadow
  Vector2 ShadowOffset{0, -4};                         // pixels

  const std::string& Text() const { return m_text; }
  void SetText(std::string_view text);  // the same text again does nothing
  // Writes prefix, the decimal integer and suffix, reusing the text's memory; the same value with the
  // same prefix and suffix again does nothing.
  void SetInteger(std::string_view prefix, int value, std::string_view suffix);
  void SetInteger(int value) { SetInteger({}, value, {}); }
  uint32_t TextRevision() const { return _revision; }  // changes whenever the text does

  // The lines and glyphs for the current text, rectangle and settings; null when there is no font or no
  // ScreenRect. Rebuilt only when one of those changed since the last call.
  const TextLayout* Layout() const;

  void PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const override;
  static void RegisterType();

 private:
  struct LayoutKey {
    TextLayoutSettings Settings;
    const GlyphAtlas* Atlas = nullptr;
    uint32_t Revision = 0;
    bool operator==(const LayoutKey&) const = default;
  };
  const TextLayout* LayoutIn(const Engine::Rect& area) const;
  // `scale`: screen pixels per unit of the label's own space.
  void EmitGlyphs(DrawList& list, const TextLayout& layout, const GlyphAtlas& atlas, Vector2 origin,
                  float scale, Engine::Color tint, const DistanceFieldStyle& style,
                  const Engine::Rect& clip) const;

  std::string m_text;
  uint32_t _revision = 0;
  bool _showsInteger = false;  // m_text is prefix, _integer and suffix
  int _integer = 0;
  mutable TextLayout _layout;  // a cache: drawing a const label may rebuild it
  mutable LayoutKey _laidOut;
  mutable bool _hasLayout = false;
};

}  // namespace Engine
