#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

namespace {

const DrawTexture NO_TEXTURE;

// A rectangle in the element's own space and the texture coordinates at its lower-left and
// upper-right corners; points inside map linearly, which is how fills cut the sprite along with the
// rectangle.
struct Mapping {
  Engine::Rect Screen;
  Vector2 UvLowerLeft{0, 1};
  Vector2 UvUpperRight{1, 0};

  Vector2 UvAt(Vector2 p) const {
    const Vector2 t{(p.x - Screen.x) / Screen.width, (p.y - Screen.y) / Screen.height};
    return UvLowerLeft + Vector2::Scale(UvUpperRight - UvLowerLeft, t);
  }
};

// What every piece of one image is drawn with. The pieces are cut in the element's own space and
// placed on the screen by its layout, so a turned or scaled element draws turned or scaled, and
// sliced borders scale with the canvas.
struct Brush {
  DrawList& List;
  Engine::Color Tint;
  const DrawTexture& Texture;
  Engine::Rect Clip;
  const Matrix4x4& ToScreen;

  Vector2 Place(Vector2 local) const {
    const Vector3 p = ToScreen.MultiplyPoint3x4({local.x, local.y, 0});
    return {p.x, p.y};
  }
};

void AddRect(const Brush& brush, const Mapping& mapping, const Engine::Rect& part) {
  const Vector2 local[4] = {
      {part.x, part.y}, {part.XMax(), part.y}, {part.XMax(), part.YMax()}, {part.x, part.YMax()}};
  const Vector2 uvs[4] = {mapping.UvAt(local[0]), mapping.UvAt(local[1]), mapping.UvAt(local[2]),
                          mapping.UvAt(local[3])};
  const Vector2 corners[4] = {brush.Place(local[0]), brush.Place(local[1]), brush.Place(local[2]),
                              brush.Place(local[3])};
  brush.List.AddQuad(corners, uvs, brush.Tint, brush.Texture, DrawShading::Sprite, {}, brush.Clip);
}

// The largest rectangle of the sprite's proportions inside `r`, placed by the pivot.
Engine::Rect FitAspect(const Engine::Rect& r, Vector2 spriteSize, Vector2 pivot) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float ratio = spriteSize.x / spriteSize.y;
  Engine::Rect fitted = r;
  if (r.width / r.height > ratio) {
    fitted.width = r.height * ratio;
    fitted.x += (r.width - fitted.width) * pivot.x;
  } else {
    fitted.height = r.width / ratio;
    fitted.y += (r.height - fitted.height) * pivot.y;
  }
  return fitted;
}

// A point on the rectangle's outline in the direction `degrees` from its centre, measured as if the
// rectangle were a square: the corners sit at 45, 135, 225 and 315 degrees whatever its proportions,
// so a quarter of the fill always reaches the middle of the next edge.
Vector2 OutlinePoint(const Engine::Rect& r, float degrees) {
  const float radians = degrees * 3.14159265358979f / 180;
  const float c = std::cos(radians), s = std::sin(radians);
  const float scale = 1 / std::max(std::abs(c), std::abs(s));
  return r.Center() + Vector2::Scale(Vector2{c * scale, s * scale}, r.Size() * 0.5f);
}

void AddRadial(const Brush& brush, const Mapping& mapping, int origin, bool clockwise, float amount) {
  static constexpr float ORIGIN_DEGREES[4] = {270, 0, 90, 180};  // bottom, right, top, left
  static constexpr float CORNER_DEGREES[4] = {45, 135, 225, 315};
  const float start = ORIGIN_DEGREES[std::clamp(origin, 0, 3)];
  const float sweep = 360 * std::min(amount, 1.0f);
  const float direction = clockwise ? -1.0f : 1.0f;

  // The corners passed on the way, by how far along the sweep they lie.
  float passed[4];
  int passedCount = 0;
  for (float corner : CORNER_DEGREES) {
    const float along = std::fmod(direction * (corner - start) + 720, 360.0f);
    if (along <= 0 || along >= sweep) continue;
    int at = passedCount++;
    for (; at > 0 && passed[at - 1] > along; --at)  // kept in order as they come
      passed[at] = passed[at - 1];
    passed[at] = along;
  }

  const Engine::Rect& r = mapping.Screen;
  DrawVertex vertices[7];
  uint32_t count = 0;
  auto add = [&](Vector2 p) { vertices[count++] = {brush.Place(p), mapping.UvAt(p), brush.Tint}; };
  add(r.Center());
  add(OutlinePoint(r, start));
  for (int i = 0; i < passedCount; ++i)
    add(OutlinePoint(r, start + direction * passed[i]));
  add(OutlinePoint(r, start + direction * sweep));

  uint32_t indices[15];
  uint32_t indexCount = 0;
  for (uint32_t i = 1; i + 1 < count; ++i) {
    indices[indexCount++] = 0;
    indices[indexCount++] = i;
    indices[indexCount++] = i + 1;
  }
  brush.List.AddTriangles(vertices, count, indices, indexCount, brush.Texture, DrawShading::Sprite, {},
                          brush.Clip);
}

void AddFilled(const Brush& brush, const Mapping& mapping, Image::Fill method, int origin, bool clockwise,
               float amount) {
  const Engine::Rect& r = mapping.Screen;
  Engine::Rect part = r;
  switch (method) {
    case Image::Fill::Horizontal:
      part.width = r.width * amount;
      if (origin == static_cast<int>(Image::OriginHorizontal::Right)) part.x = r.XMax() - part.width;
      return AddRect(brush, mapping, part);
    case Image::Fill::Vertical:
      part.height = r.height * amount;
      if (origin == static_cast<int>(Image::OriginVertical::Top)) part.y = r.YMax() - part.height;
      return AddRect(brush, mapping, part);
    case Image::Fill::Radial360:
      return AddRadial(brush, mapping, origin, clockwise, amount);
  }
}

// Nine pieces: the borders keep their size in the element's units, one unit a sprite pixel unless
// told otherwise (shrunk in
// proportion when the rectangle is smaller than two borders), the edges stretch along one axis and
// the centre along both.
void AddSliced(const Brush& brush, const Engine::Rect& r, const Engine::Sprite& sprite, float pixelsPerUnit) {
  const Engine::Rect source = sprite.PixelRect();
  const auto [borderLeft, borderBottom, borderRight, borderTop] = sprite.Border;
  const float unit = pixelsPerUnit > 0 ? 1 / pixelsPerUnit : 1;
  const float left = borderLeft * unit, bottom = borderBottom * unit, right = borderRight * unit,
              top = borderTop * unit;
  const float scaleX = left + right > r.width ? r.width / (left + right) : 1.0f;
  const float scaleY = bottom + top > r.height ? r.height / (bottom + top) : 1.0f;
  const float xs[4] = {r.x, r.x + left * scaleX, r.XMax() - right * scaleX, r.XMax()};
  const float ys[4] = {r.y, r.y + bottom * scaleY, r.YMax() - top * scaleY, r.YMax()};
  const float sourceXs[4] = {source.x, source.x + borderLeft, source.XMax() - borderRight, source.XMax()};
  const float sourceYs[4] = {source.y, source.y + borderBottom, source.YMax() - borderTop, source.YMax()};

  DrawVertex vertices[16];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      vertices[row * 4 + column] = {brush.Place({xs[column], ys[row]}),
                                    sprite.Uv({sourceXs[column], sourceYs[row]}), brush.Tint};
    }
  }
  uint32_t indices[54];
  uint32_t count = 0;
  for (uint32_t row = 0; row < 3; ++row) {
    for (uint32_t column = 0; column < 3; ++column) {
      const uint32_t lowerLeft = row * 4 + column;
      for (uint32_t corner : {0u, 1u, 5u, 0u, 5u, 4u})
        indices[count++] = lowerLeft + corner;
    }
  }
  brush.List.AddTriangles(vertices, 16, indices, count, brush.Texture, DrawShading::Sprite, {}, brush.Clip);
}

}  // namespace

void Image::PopulateDrawList(DrawList& list, const GraphicDrawContext& context) const {
  const ScreenRect* screenRect = GetComponent<ScreenRect>();
  if (!screenRect) return;
  const LayoutFrame& frame = screenRect->CurrentLayout();
  Engine::Rect r = frame.Rect;
  if (r.width <= 0 || r.height <= 0) return;
  const Engine::Sprite* picture = Sprite.Get();
  const Brush brush{list, DrawColor(context), picture ? picture->GetDrawTexture() : NO_TEXTURE, context.Clip,
                    frame.LocalToWorld};

  if (Type == Image::Kind::Sliced && picture && picture->HasBorder())
    return AddSliced(brush, r, *picture, PixelsPerUnitMultiplier);
  if (PreserveAspect && picture && Type != Image::Kind::Sliced)
    r = FitAspect(r, picture->Size(), screenRect->Pivot);

  Mapping mapping{r};
  if (picture) {
    const Engine::Rect source = picture->PixelRect();
    mapping.UvLowerLeft = picture->Uv(source.Position());
    mapping.UvUpperRight = picture->Uv({source.XMax(), source.YMax()});
  }
  if (Type != Image::Kind::Filled) return AddRect(brush, mapping, r);
  const float amount = std::clamp(FillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  AddFilled(brush, mapping, FillMethod, FillOrigin, FillClockwise, amount);
}

void Image::RegisterType() {
  auto& r = TypeRegistry::Instance();
  r.Enum<Image::Kind>("Image.Type", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
  r.Enum<Image::Fill>("Image.FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
  r.Component<Image>("Image")
      .Field("color", &Image::Color)
      .Field("raycastTarget", &Image::RaycastTarget)
      .Field("sprite", &Image::Sprite)
      .Field("type", &Image::Type)
      .Field("fillMethod", &Image::FillMethod)
      .Field("fillOrigin", &Image::FillOrigin)
      .Field("fillClockwise", &Image::FillClockwise)
      .Field("fillAmount", &Image::FillAmount)
      .Field("preserveAspect", &Image::PreserveAspect)
      .Field("pixelsPerUnitMultiplier", &Image::PixelsPerUnitMultiplier);
}

}  // namespace Engine
