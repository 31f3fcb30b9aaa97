// Joining a frame's draw commands into batches once pictures share atlas pages, and moving their
// texture coordinates into the pictures' places.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/backend/gl/DrawBatcher.h"

namespace {

using Engine::DrawList;
using Engine::DrawShading;
using Engine::TextureSlot;
using Engine::Vector2;

// Pictures by name: "a", "b" on page 1, "c" on page 2, anything else a texture of its own (3).
class FakeTextures final : public Engine::TextureSource {
 public:
  // A slot is a texture number, the picture's offset on it and its size there, both as fractions
  // of the page. TextureSlot{3} gives neither offset nor size, and the tests expect such a picture
  // to keep its coordinates.
  TextureSlot Get(const Engine::DrawTexture& texture) override {
    ++Requests;
    if (texture.Memory) return {9};
    static const std::map<std::string, TextureSlot> slots = {{"a", {1, {0, 0}, {0.5f, 0.5f}}},
                                                             {"b", {1, {0.5f, 0}, {0.5f, 0.25f}}},
                                                             {"c", {2, {0, 0.5f}, {1, 0.5f}}}};
    const auto found = slots.find(texture.Path);
    return found == slots.end() ? TextureSlot{3} : found->second;
  }
  // Counts the lookups, so a test can check that there is one for each command.
  int Requests = 0;
};

struct Quad {
  const char* Texture;  // "" for none
  DrawShading Shading = DrawShading::Sprite;
  float Outline = 0;
  Engine::Rect Clip{};
};

// Every quad adds four vertices, so quad n starts at vertex 4n. The v coordinate runs against y:
// corner 0 at (0, 0) has uv (0, 1).
void AddQuads(DrawList& list, const std::vector<Quad>& quads) {
  const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const Quad& q : quads) {
    Engine::DistanceFieldStyle style;
    style.OutlineWidth = q.Outline;
    list.AddQuad(corners, uvs, Engine::Color::White(), {q.Texture}, q.Shading, style, q.Clip);
  }
}

TEST(DrawBatcher, JoinsConsecutiveCommandsOnOneTextureWithOneShadingAndClip) {
  const DrawShading DF = DrawShading::DistanceField;
  struct Case {
    const char* Name;
    std::vector<Quad> Quads;
    std::vector<unsigned> BatchTextures;
  };
  // Pictures are joined by page and not by path, so a, b, a, b become one batch on texture 1. With
  // a, c, b the last cannot join the first although both are on page 1, because it would then be
  // drawn before c; hence 1, 2, 1.
  const std::vector<Case> cases = {
      {"interleaved pictures of one page: one batch", {{"a"}, {"b"}, {"a"}, {"b"}}, {1}},
      {"pictures on two pages", {{"a"}, {"c"}, {"b"}}, {1, 2, 1}},
      {"a texture of its own between them", {{"a"}, {"big"}, {"b"}}, {1, 3, 1}},
      {"another clip rectangle", {{"a"}, {"b", DrawShading::Sprite, 0, {0, 0, 5, 5}}}, {1, 1}},
      {"another shading", {{"a"}, {"b", DF}}, {1, 1}},
      {"distance fields of another style", {{"a", DF, 0.1f}, {"b", DF, 0.2f}}, {1, 1}},
      {"sprites ignore the distance-field style",
       {{"a", DrawShading::Sprite, 0.1f}, {"b", DrawShading::Sprite, 0.2f}},
       {1}},
  };
  for (const Case& c : cases) {
    DrawList list;
    AddQuads(list, c.Quads);
    FakeTextures textures;
    Engine::DrawBatcher batcher;
    batcher.Build(list, textures);
    std::vector<unsigned> actual;
    // Sums the index counts so far. Each batch has to start exactly there, so a gap, an overlap or
    // a changed order fails.
    uint32_t nextIndex = 0;
    for (const Engine::DrawBatch& batch : batcher.Batches()) {
      actual.push_back(batch.Texture);
      EXPECT_EQ(batch.FirstIndex, nextIndex) << c.Name << ": batches follow one another";
      nextIndex += batch.IndexCount;
    }
    EXPECT_EQ(actual, c.BatchTextures) << c.Name;
    EXPECT_EQ(nextIndex, list.Indices().size()) << c.Name << ": every index is drawn once";
    EXPECT_EQ(textures.Requests, static_cast<int>(list.Commands().size())) << c.Name;
  }
}

TEST(DrawBatcher, MovesEachCommandsTextureCoordinatesIntoItsPicturesPlace) {
  DrawList list;
  AddQuads(list, {{"a"}, {"b"}, {"big"}, {"a"}});
  FakeTextures textures;
  Engine::DrawBatcher batcher;
  batcher.Build(list, textures);
  ASSERT_EQ(batcher.Vertices().size(), list.Vertices().size());
  // Reads the batcher at each call, so the same lambda sees the new vertices after the second
  // Build.
  const auto uv = [&](size_t quad, size_t corner) { return batcher.Vertices()[quad * 4 + corner].Uv; };
  // Corner 2 has uv (1, 0) and corner 0 (0, 1).
  EXPECT_EQ(uv(0, 2), (Vector2{0.5f, 0})) << "a";
  // b's place is offset (0.5, 0), size (0.5, 0.25): corner 2 goes to (0.5 + 1 * 0.5, 0 + 0 * 0.25)
  // = (1, 0), and corner 0 to (0.5, 0 + 1 * 0.25) = (0.5, 0.25).
  EXPECT_EQ(uv(1, 2), (Vector2{1, 0})) << "b";
  EXPECT_EQ(uv(1, 0), (Vector2{0.5f, 0.25f})) << "b";
  EXPECT_EQ(uv(2, 0), (Vector2{0, 1})) << "a texture of its own keeps its coordinates";
  // One move takes v from 1 to 0.5; a second would make it 0.25.
  EXPECT_EQ(uv(3, 0), (Vector2{0, 0.5f})) << "a again: moved once, not twice";
  for (size_t i = 0; i < list.Vertices().size(); ++i)
    EXPECT_EQ(batcher.Vertices()[i].Position, list.Vertices()[i].Position);

  // The next frame starts again from the list, not from the moved coordinates.
  batcher.Build(list, textures);
  // Had Build worked on from its own output, u would now be 0.5 * 0.5 = 0.25.
  EXPECT_EQ(uv(0, 2), (Vector2{0.5f, 0}));
}

TEST(DrawBatcher, TrianglesOfARadialFillAreMovedLikeQuads) {
  // A fan whose indices do not start at its first vertex, after a quad of another picture.
  DrawList list;
  // This quad takes vertices 0 to 3, so the fan lands at 4 to 6.
  AddQuads(list, {{"c"}});
  const Engine::DrawVertex fan[3] = {{{0, 0}, {0, 0}, {}}, {{1, 0}, {1, 0}, {}}, {{1, 1}, {1, 1}, {}}};
  // The indices count from the fan's own first vertex. Taking the first index, 2, as the start of
  // the range would begin at vertex 6 and leave 4 and 5 unmoved.
  const uint32_t indices[3] = {2, 0, 1};
  list.AddTriangles(fan, 3, indices, 3, {"b"});
  FakeTextures textures;
  Engine::DrawBatcher batcher;
  batcher.Build(list, textures);
  EXPECT_EQ(batcher.Vertices()[4].Uv, (Vector2{0.5f, 0}));
  // The fan's last vertex has uv (1, 1), which b's place turns into (0.5 + 0.5, 0 + 0.25).
  EXPECT_EQ(batcher.Vertices()[6].Uv, (Vector2{1, 0.25f}));
  EXPECT_EQ(batcher.Vertices()[0].Uv, (Vector2{0, 1})) << "c's corner 0 is c's (0, 1)";
  EXPECT_EQ(batcher.Batches().size(), 2u);
}

}  // namespace
