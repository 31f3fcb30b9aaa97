// The frame renderer's walk over the interface: which graphics draw, in which order, and what it hands
// the backend; and the draw list's batching across frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace {

using Engine::Color;
using Engine::DrawList;

// Records what the renderer asks of a backend.
class RecordingBackend final : public Engine::RenderBackend {
 public:
  void BeginFrame(int width, int height, Color) override {
    Calls.push_back("begin " + std::to_string(width) + "x" + std::to_string(height));
  }
  void DrawScene(const Engine::SceneDrawList& scene) override {
    Calls.push_back("scene " + std::to_string(scene.Draws.size()));
  }
  // Commands are batches, not quads, so "draw 1" says that the whole interface went into a single
  // batch.
  void Draw(const DrawList& list) override {
    Calls.push_back("draw " + std::to_string(list.Commands().size()));
  }
  void EndFrame() override { Calls.push_back("end"); }
  bool ReadPixels(Engine::PixelImage&) override { return false; }
  int DrawCalls() const override { return 0; }
  // One list for all kinds of call, so a test compares their order as well as their content.
  std::vector<std::string> Calls;
};

// Each image is told apart by its red channel: its number / 100.
std::vector<int> DrawnImages(const DrawList& list) {
  std::vector<int> order;
  // An image here is one quad of four vertices, so the first vertex of each four is read. The
  // rounding matters: a number divided by 100 and multiplied again may come out just under the
  // whole number, and a plain cast would then give one less.
  for (size_t i = 0; i < list.Vertices().size(); i += 4)
    order.push_back(static_cast<int>(std::lround(list.Vertices()[i].Tint.r * 100)));
  return order;
}

// Images that must draw carry 0 to 4 in the expected order, and those that must not carry 90 and
// up, so one comparison shows a missing, extra or misplaced image.
TEST(FrameRenderer, DrawsCanvasesBySortingOrderAndGraphicsInHierarchyOrder) {
  Testing::CanvasFixture f;
  f.Canvas->GetComponent<Engine::Canvas>()->SortingOrder = 5;
  auto number = [](Engine::Image* image, int n) { image->Color = {n / 100.0f, 0, 0, 1}; };
  Engine::Image* parent = f.AddImage({0, 0, 10, 10});
  number(parent, 1);
  number(f.AddImage({0, 0, 10, 10}, &parent->GetSceneObject()), 2);  // a child after its parent
  number(f.AddImage({0, 0, 10, 10}), 3);
  Engine::Image* hiddenObject = f.AddImage({0, 0, 10, 10});
  number(hiddenObject, 90);
  number(f.AddImage({0, 0, 10, 10}, &hiddenObject->GetSceneObject()), 91);
  // Takes the child numbered 91 with it, though that one is still active itself.
  hiddenObject->GetSceneObject().SetActive(false);
  Engine::Image* disabled = f.AddImage({0, 0, 10, 10});
  number(disabled, 92);
  disabled->SetEnabled(false);
  // A nested canvas draws where it sits, not by its own order.
  Engine::Image* nested = f.AddImage({0, 0, 10, 10});
  // This order is below that of both root canvases, so the image would come first if it counted.
  // Numbered 4, it must come last.
  nested->AddComponent<Engine::Canvas>()->SortingOrder = -10;
  number(nested, 4);

  // A second root canvas below the first, and one switched off.
  Engine::SceneObject* lower = Engine::SceneObject::Create("Lower");
  lower->AddComponent<Engine::Canvas>()->SortingOrder = 1;
  number(f.AddImage({0, 0, 10, 10}, lower), 0);
  Engine::SceneObject* off = Engine::SceneObject::Create("Off");
  off->AddComponent<Engine::Canvas>()->SetEnabled(false);
  number(f.AddImage({0, 0, 10, 10}, off), 93);

  RecordingBackend backend;
  Engine::FrameRenderer renderer(backend);
  renderer.Render(f.World().World().Scenes(), 320, 480);
  EXPECT_EQ(DrawnImages(renderer.InterfaceList()), (std::vector<int>{0, 1, 2, 3, 4}));
  // No main camera exists, so no scene call is made. The five images go into one command although
  // they come from two root canvases.
  EXPECT_EQ(backend.Calls, (std::vector<std::string>{"begin 320x480", "draw 1", "end"}));
}

TEST(FrameRenderer, CanvasesKeptAcrossScenesDrawWithTheActiveScenesByOrder) {
  Testing::CanvasFixture f;
  f.Canvas->GetComponent<Engine::Canvas>()->SortingOrder = 2;
  f.AddImage({0, 0, 10, 10})->Color = {0.02f, 0, 0, 1};
  Engine::SceneObject* kept = Engine::SceneObject::Create("Kept");
  kept->AddComponent<Engine::Canvas>()->SortingOrder = 1;
  f.AddImage({0, 0, 10, 10}, kept)->Color = {0.01f, 0, 0, 1};
  // The walk has to find this canvas as well as the active scene's own and sort the two together:
  // order 1 draws before order 2, although this canvas was made later.
  kept->KeepAcrossScenes();

  RecordingBackend backend;
  Engine::FrameRenderer renderer(backend);
  DrawList list;
  renderer.PopulateInterface(f.World().World().Scenes(), list);
  EXPECT_EQ(DrawnImages(list), (std::vector<int>{1, 2}));
}

// One renderer is used three times: without a main camera, with one, and for the scene alone.
// Calls is cleared in between, since the backend only appends to it.
TEST(FrameRenderer, TheMainCamerasSceneDrawsBeforeTheInterfaceOneDrawPerSubmesh) {
  Testing::CanvasFixture f;
  f.AddImage({0, 0, 10, 10});
  RecordingBackend backend;
  Engine::FrameRenderer renderer(backend);
  auto& resources = f.World().World().GetResources();
  Engine::Mesh* box = resources.Adopt(Engine::Mesh::CreatePrimitive(Engine::PrimitiveShape::Box));
  box->SubMeshes = {{0, 18}, {18, 18}};  // two submeshes, one material slot: both draw with it
  auto* red = resources.Adopt(std::make_unique<Engine::Material>());
  red->Color = Color::Red();
  auto* renderer3d = Engine::SceneObject::Create("Box")->AddComponent<Engine::MeshRenderer>();
  renderer3d->SetMesh(box);
  renderer3d->SetSharedMaterial(red);
  Engine::SceneObject::Create("Plain")->AddComponent<Engine::MeshRenderer>()->SetMesh(box);
  Engine::SceneObject* hidden = Engine::SceneObject::Create("Hidden");
  hidden->AddComponent<Engine::MeshRenderer>()->SetMesh(box);
  hidden->SetActive(false);

  renderer.Render(f.World().World().Scenes(), 320, 480);
  EXPECT_EQ(backend.Calls, (std::vector<std::string>{"begin 320x480", "draw 1", "end"})) << "no main camera";

  Engine::SceneObject* camera = Engine::SceneObject::Create("Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Engine::Camera>();
  camera->GetNode().SetPosition({0, 0, -5});
  // Turned 90 degrees about x, the light points straight down, which gives the y of -1 checked
  // below.
  Engine::SceneObject::Create("Sun")->AddComponent<Engine::DirectionalLight>()->GetNode().SetEulerAngles(
      {90, 0, 0});
  backend.Calls.clear();
  renderer.Render(f.World().World().Scenes(), 320, 480);
  // Two visible boxes with two submeshes each make 4 draws; the hidden object adds none.
  EXPECT_EQ(backend.Calls, (std::vector<std::string>{"begin 320x480", "scene 4", "draw 1", "end"}));
  backend.Calls.clear();
  renderer.RenderScene(f.World().World().Scenes(), 320, 480);
  EXPECT_EQ(backend.Calls, (std::vector<std::string>{"begin 320x480", "scene 4", "end"})) << "no interface";
  const Engine::SceneDrawList& scene = renderer.SceneList();
  EXPECT_EQ(scene.Draws[0].BaseColor, Color::Red());
  EXPECT_EQ(scene.Draws[1].BaseColor, Color::Red());
  EXPECT_EQ(scene.Draws[2].BaseColor, Color::White()) << "no material draws white";
  EXPECT_TRUE(scene.HasLight);
  EXPECT_NEAR(scene.LightDirection.y, -1, 1e-5f);
  EXPECT_EQ(scene.ShadowCasterBounds.Min, (Engine::Vector3{-0.5f, -0.5f, -0.5f}));
}

// One opaque box and five particles make the six draws. Speed, size and colour have ranges with
// equal ends, so a particle's place is what is left to chance, and the order must hold however
// they are spread.
TEST(FrameRenderer, ParticlesDrawAfterTheOpaqueSceneFurthestFirstFacingTheCamera) {
  Testing::CanvasFixture f;
  RecordingBackend backend;
  Engine::FrameRenderer renderer(backend);
  Engine::SceneObject* camera = Engine::SceneObject::Create("Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Engine::Camera>();
  camera->GetNode().SetPosition({0, 0, -5});
  // With the camera turned, a square left in the world's axes would fail the facing check below.
  camera->GetNode().SetEulerAngles({0, 30, 0});
  auto& resources = f.World().World().GetResources();
  Engine::Mesh* box = resources.Adopt(Engine::Mesh::CreatePrimitive(Engine::PrimitiveShape::Box));
  Engine::SceneObject* puff = Engine::SceneObject::Create("Puff");
  auto* system = puff->AddComponent<Engine::ParticleSystem>();
  system->PlayOnAwake = false;
  system->SimulationSpace = Engine::ParticleSpace::World;
  system->StartSpeed = {0, 0};
  system->StartSize = {0.5f, 0.5f};
  system->StartColor = {{1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}};
  system->Shape.Type = Engine::ParticleShape::Kind::Box;
  system->Shape.Size = {0, 0, 20};  // spread along the view
  puff->AddComponent<Engine::ParticleRenderer>();
  system->Emit(5);
  // Made after the particles, so it has to come first by being opaque and not by its place in the
  // scene.
  Engine::SceneObject::Create("Box")->AddComponent<Engine::MeshRenderer>()->SetMesh(box);

  renderer.Render(f.World().World().Scenes(), 320, 480);
  const Engine::SceneDrawList& scene = renderer.SceneList();
  ASSERT_EQ(scene.Draws.size(), 6u);
  EXPECT_FALSE(scene.Draws[0].Transparent) << "the box first";
  float last = 1e9f;
  for (size_t i = 1; i < scene.Draws.size(); ++i) {
    const Engine::MeshDraw& d = scene.Draws[i];
    EXPECT_TRUE(d.Transparent);
    EXPECT_FALSE(d.CastShadows);
    EXPECT_EQ(d.BaseColor, (Color{1, 0, 0, 0.5f}));
    // The transformed origin is the particle's centre. The order goes by distance to the camera's
    // position, not by depth along its view, and equal distances may come in either order.
    const Engine::Vector3 at = d.World.MultiplyPoint3x4({});
    const float distance = (at - scene.CameraPosition).Magnitude();
    EXPECT_LE(distance, last) << "furthest first";
    last = distance;
    // The square's normal points back at the camera's plane: opposite the camera's forward.
    const Engine::Vector3 normal = d.World.MultiplyVector({0, 0, -1}).Normalized();
    // A dot product of -1 means that the square stands parallel to the view plane. One turned
    // towards the camera's position would be off by its angle from the view axis.
    EXPECT_NEAR(Engine::Vector3::Dot(normal, camera->GetNode().Forward()), -1, 1e-4f);
    EXPECT_NEAR(d.World.MultiplyVector({1, 0, 0}).Magnitude(), 0.5f, 1e-4f) << "the particle's size";
  }
}

// A quad joins the last command when texture, shading and clip are the same. The two quads of a
// merge into 12 indices, b starts a command by its texture, the next quad by its clip, and the
// last by its shading and by having no clip again: five quads of 6 indices in four commands.
TEST(DrawList, BatchesAlikeQuadsAndStartsAfreshAfterClear) {
  const Engine::Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Engine::Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const Engine::DrawTexture a{"a.png"}, b{"b.png"};
  const Engine::Rect clip{0, 0, 5, 5};
  DrawList list;
  // The second round must give the same numbers. Were the indices kept through Clear, its first
  // command would start at 30.
  for (int frame = 0; frame < 2; ++frame) {
    list.Clear();
    list.AddQuad(corners, uvs, Color::White(), a);
    list.AddQuad(corners, uvs, Color::White(), a);
    list.AddQuad(corners, uvs, Color::White(), b);
    list.AddQuad(corners, uvs, Color::White(), b, Engine::DrawShading::Sprite, {}, clip);
    list.AddQuad(corners, uvs, Color::White(), b, Engine::DrawShading::DistanceField);
    // Stops the test on a wrong count, because the loop below reads four commands.
    ASSERT_EQ(list.Commands().size(), 4u) << "frame " << frame;
    const uint32_t firsts[4] = {0, 12, 18, 24}, counts[4] = {12, 6, 6, 6};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(list.Commands()[i].FirstIndex, firsts[i]) << "frame " << frame << " command " << i;
      EXPECT_EQ(list.Commands()[i].IndexCount, counts[i]) << "frame " << frame << " command " << i;
    }
    EXPECT_EQ(list.Commands()[0].Texture.Path, "a.png");
    EXPECT_EQ(list.Commands()[2].Clip, clip);
    EXPECT_EQ(list.Indices().size(), 30u);
  }
}

}  // namespace

namespace {

// Goes through a real scene file, so it fails when the file and the component no longer agree on
// how a field is stored.
TEST(ImageData, TheInterfaceTestScreenLoadsEveryImageFieldFromItsFile) {
  Testing::TestWorld w;
  // Done before loading, so that the type names in the scene file can be turned into components.
  Engine::RegisterEngineTypes();
  // The test screen alone: the game's level scenes name types an engine world does not know.
  w.World().Scenes().SetBuildList({{"UI_Test", "scenes/ui_test.json"}});
  w.World().Boot(0);
  Engine::SceneManager& scenes = w.World().Scenes();
  scenes.LoadNow(scenes.BuildIndexOf("UI_Test"));
  // Stops with the log text when loading reported an error, before the lookups below rely on the
  // loaded objects.
  ASSERT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
  Engine::SceneObject* canvas = scenes.ActiveScene().GetRoot(0);
  Engine::Node* ring = canvas->GetNode().FindChild("Panel")->FindChild("Ring Fill");
  ASSERT_NE(ring, nullptr);
  const auto* image = ring->GetSceneObject().GetComponent<Engine::Image>();
  EXPECT_EQ(image->Type, Engine::Image::Kind::Filled);
  EXPECT_EQ(image->FillMethod, Engine::Image::Fill::Radial360);
  // FillOrigin is compared as a plain int whose meaning goes with FillMethod, so the expected
  // value comes from the enumeration for Radial360.
  EXPECT_EQ(image->FillOrigin, static_cast<int>(Engine::Image::Origin360::Top));
  EXPECT_TRUE(image->FillClockwise);
  EXPECT_FLOAT_EQ(image->FillAmount, 0.7f);
  const auto* kept =
      canvas->GetNode().FindChild("Badge Kept")->GetSceneObject().GetComponent<Engine::Image>();
  EXPECT_TRUE(kept->PreserveAspect);
  const auto* panel = canvas->GetNode().FindChild("Panel")->GetSceneObject().GetComponent<Engine::Image>();
  ASSERT_TRUE(panel->Sprite);
  EXPECT_EQ(panel->Sprite->Border, (std::array<float, 4>{20, 20, 20, 20}));
  EXPECT_EQ(panel->Sprite->TextureSize(), Engine::Vector2(64, 64)) << "read from the PNG file's header";
}

}  // namespace
