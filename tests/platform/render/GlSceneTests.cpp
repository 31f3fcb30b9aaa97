// The OpenGL backend's 3D scene, drawn offscreen and read back: a lit box with its shadow on a
// plane against a committed golden image, and the pixels that show shadows, skinning and blend
// shapes. Skipped when no OpenGL context can be made on this machine.
//
// KEL_UPDATE_GOLDEN=1 writes the golden image again instead of comparing.

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/backend/gl/EglOffscreenContext.h"
#include "platform/backend/gl/GlRenderBackend.h"
#include "platform/backend/gl/PngFile.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/EngineTypes.h"
#include "tests/platform/render/GoldenImage.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Color;
using Engine::PixelImage;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Vector3;

// The display, the render calls and the pixel lookups share this size, so a point from
// WorldToScreenPoint can be used directly as a pixel position. The golden image must have the same
// size, because the comparison asserts width and height first.
constexpr int WIDTH = 320, HEIGHT = 480;

// Screen points count y from the bottom while the image stores its top row first, so the row is
// flipped: in a 480-high image, y 0 reads row 479. A pixel takes four bytes, and red, green and
// blue weigh 3, 6 and 1 tenths, which keeps the result within 0 to 255. The point must lie inside
// the image.
int Luma(const PixelImage& image, int x, int yFromBottom) {
  const size_t at = (static_cast<size_t>(image.Height - 1 - yFromBottom) * static_cast<size_t>(image.Width) +
                     static_cast<size_t>(x)) *
                    4;
  return (image.Pixels[at] * 3 + image.Pixels[at + 1] * 6 + image.Pixels[at + 2]) / 10;
}

// A content folder holding the test model as models/column.glb.
std::filesystem::path WithModel(const std::filesystem::path& content) {
  // copy_file does not create folders, so the target folder has to exist first.
  std::filesystem::create_directories(content / "models");
  std::filesystem::create_directories(content / "resources");
  // Without an overwrite option copy_file throws when the target already exists, so this needs a
  // content folder that has no column.glb yet.
  std::filesystem::copy_file(std::filesystem::path(KEL_TEST_MODELS_DIR) / "skinned_column.glb",
                             content / "models/column.glb");
  // Returning the folder lets the call sit inside the initializer of world, so the model is on
  // disk before the world is constructed.
  return content;
}

// A camera looking down at a plane from the front, a key light from above and to the left, a grey
// fill, and helpers to add primitives.
class GlScene : public ::testing::Test {
 protected:
  // The context has to come before the backend, which makes its OpenGL calls in it. A skip or a
  // failed assertion here keeps the test body from running, but TearDown still runs and then
  // resets pointers that may be null.
  void SetUp() override {
    std::string reason;
    _context = Engine::EglOffscreenContext::Create(reason);
    if (!_context) GTEST_SKIP() << "no OpenGL context: " << reason;
    Engine::RegisterEngineTypes();
    world.World().GetDisplay().SetSize(WIDTH, HEIGHT);
    backend = Engine::GlRenderBackend::Create(content.Path());
    ASSERT_TRUE(backend) << world.LogText();
    cameraObject = SceneObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->BackgroundColor = {0.75f, 0.92f, 0.87f, 1};
    camera->FieldOfView = 45;
    cameraObject->GetNode().SetPosition({0, 4, -6});
    // From 4 units up, a pitch of 32 degrees meets the ground 4 / tan 32 = 6.4 units ahead, at
    // about z 0.4, so objects around the origin land near the middle of the frame.
    cameraObject->GetNode().SetRotation(Quaternion::Euler(32, 0, 0));
    light = SceneObject::Create("Sun")->AddComponent<Engine::DirectionalLight>();
    light->GetNode().SetRotation(Quaternion::Euler(55, 40, 0));
    light->ShadowStrength = 0.8f;
    auto* ambient = SceneObject::Create("Fill")->AddComponent<Engine::AmbientLight>();
    // With sky and ground the same colour, the fill does not depend on which way a surface faces,
    // which leaves the directional light and its shadow as the source of contrast.
    ambient->SkyColor = ambient->GroundColor = {0.6f, 0.6f, 0.6f, 1};
    ambient->RimIntensity = 0;
  }
  // The backend must go while its context still exists. Left to the destructors the order would be
  // wrong, since _context is declared last and would be destroyed first.
  void TearDown() override {
    backend.reset();
    _context.reset();
  }

  // A new material and mesh are made on each call and handed to the world's resources, which own
  // them from then on. Because no two shapes share a material, a test can change the shader or
  // texture of one through SharedMaterial without touching the others.
  Engine::MeshRenderer* Add(Engine::PrimitiveShape shape, Color color, Vector3 position,
                            Vector3 scale = Vector3::One()) {
    auto& resources = world.World().GetResources();
    auto* material = resources.Adopt(std::make_unique<Engine::Material>());
    material->Color = color;
    auto* renderer = SceneObject::Create("Shape")->AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(resources.Adopt(Engine::Mesh::CreatePrimitive(shape)));
    renderer->SetSharedMaterial(material);
    renderer->GetNode().SetPosition(position);
    renderer->GetNode().SetLocalScale(scale);
    return renderer;
  }

  // The FrameRenderer is new on each call, but the backend stays, so whatever the backend
  // remembers between frames carries over. The read is checked with EXPECT because ASSERT cannot
  // be used in a function that returns a value.
  PixelImage Render() {
    Engine::FrameRenderer renderer(*backend);
    renderer.Render(world.World().Scenes(), WIDTH, HEIGHT);
    PixelImage pixels;
    EXPECT_TRUE(backend->ReadPixels(pixels));
    return pixels;
  }

  Testing::TempDirectory content{"gl-scene"};
  // Declared after content because its initializer uses that folder; the reverse order of
  // destruction also keeps the folder until the world is gone.
  Testing::TestWorld world{{.ContentDirectory = WithModel(content.Path())}};
  std::unique_ptr<Engine::GlRenderBackend> backend;
  SceneObject* cameraObject = nullptr;
  Engine::DirectionalLight* light = nullptr;

 private:
  std::unique_ptr<Engine::EglOffscreenContext> _context;
};

TEST_F(GlScene, ALitBoxWithItsShadowOnAPlaneMatchesItsGoldenImage) {
  Add(Engine::PrimitiveShape::Plane, {0.9f, 0.97f, 0.95f, 1}, {0, 0, 0});
  Add(Engine::PrimitiveShape::Box, {1, 0.42f, 0.42f, 1}, {0, 0.75f, 0}, {1.5f, 1.5f, 1.5f});
  const PixelImage actual = Render();
  EXPECT_GT(backend->SceneSamples(), 1) << "the scene is multisampled";

  // One channel of one pixel may differ by up to 64, which leaves room for edges, while the helper
  // also holds the mean difference to 1. When the golden image is being written, the skip returns
  // only from the helper, so the log check below still runs.
  Testing::ExpectMatchesGolden(actual, "lit_box_shadow.png", 64);
  EXPECT_EQ(world.CountLogs(Engine::LogKind::Error), 0) << world.LogText();
}

TEST_F(GlScene, TheShadowDarkensThePlaneBehindTheBoxAwayFromTheLight) {
  Add(Engine::PrimitiveShape::Plane, {0.9f, 0.9f, 0.9f, 1}, {0, 0, 0});
  // The box is 1.5 high and the light falls at 55 degrees, so its top edge casts 1.5 / tan 55 =
  // 1.05 units along the ground: about 0.68 in x and 0.80 in z. The shadow of the far right corner
  // ends near (1.43, 1.55), just past the point sampled at (1.4, 1.4).
  Add(Engine::PrimitiveShape::Box, {1, 1, 1, 1}, {0, 0.75f, 0}, {1.5f, 1.5f, 1.5f});
  auto* camera = cameraObject->GetComponent<Engine::Camera>();
  // The light travels to +x and +z, so the shadow lies beyond the box's far right corner.
  const Vector3 shadowed = camera->WorldToScreenPoint({1.4f, 0, 1.4f});
  const Vector3 open = camera->WorldToScreenPoint({-2.2f, 0, 1.4f});
  const PixelImage lit = Render();
  const int inShadow = Luma(lit, static_cast<int>(shadowed.x), static_cast<int>(shadowed.y));
  const int inLight = Luma(lit, static_cast<int>(open.x), static_cast<int>(open.y));
  EXPECT_LT(inShadow + 40, inLight);

  light->Shadows = false;
  const PixelImage unshadowed = Render();
  // With shadows off, the pixel that was dark has to match the open plane of the first frame. This
  // shows that the shadow caused the difference, not the plane's shading at that spot.
  EXPECT_NEAR(Luma(unshadowed, static_cast<int>(shadowed.x), static_cast<int>(shadowed.y)), inLight, 6);
}

// A half-transparent black particle in front of the lit plane lets half of its light through
// (blending is in linear light, so the stored sRGB value drops by less than half), and one behind
// the plane is hidden by it.
TEST_F(GlScene, ParticlesBlendOverTheSceneAndHideBehindIt) {
  Add(Engine::PrimitiveShape::Plane, {0.9f, 0.9f, 0.9f, 1}, {0, 0, 0});
  light->Shadows = false;
  auto* camera = cameraObject->GetComponent<Engine::Camera>();
  const Vector3 spot = camera->WorldToScreenPoint({0, 0, 0});
  // Measured before the particle exists, as the reference for both checks below.
  const int plain = Luma(Render(), static_cast<int>(spot.x), static_cast<int>(spot.y));

  SceneObject* puff = SceneObject::Create("Puff");
  auto* system = puff->AddComponent<Engine::ParticleSystem>();
  // Emission is left to the Emit calls, so exactly one particle is in the frame. The start values
  // are pairs with equal ends and the shape has radius 0, which fixes its look and puts it at the
  // node's position.
  system->PlayOnAwake = false;
  system->SimulationSpace = Engine::ParticleSpace::World;
  system->StartSpeed = {0, 0};
  system->StartLifetime = {100, 100};
  system->StartSize = {1, 1};
  system->StartColor = {{0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}};
  system->Shape.Type = Engine::ParticleShape::Kind::Sphere;
  system->Shape.Radius = 0;
  puff->AddComponent<Engine::ParticleRenderer>();
  // The camera's ray to the origin passes about 0.42 units from the particle's centre, within its
  // half size of 0.5, so the sampled pixel is covered.
  puff->GetNode().SetPosition({0, 0.5f, 0});
  system->Emit(1);
  const int blended = Luma(Render(), static_cast<int>(spot.x), static_cast<int>(spot.y));
  // The stored value is decoded to linear light, halved and encoded again: a plain value of 200
  // gives about 146, not 100. The exponent 2.2 only approximates the sRGB curve, which the
  // tolerance of 6 allows for.
  const double linear = std::pow(plain / 255.0, 2.2) * 0.5;
  EXPECT_NEAR(blended, 255 * std::pow(linear, 1 / 2.2), 6) << "half of the plane's light shows through";

  // The particle lives in world space, so moving the node would leave it in front of the plane. It
  // is removed and a new one emitted from below.
  system->Clear();
  puff->GetNode().SetPosition({0, -0.5f, 0});
  system->Emit(1);
  EXPECT_NEAR(Luma(Render(), static_cast<int>(spot.x), static_cast<int>(spot.y)), plain, 2)
      << "behind the plane";
}

TEST_F(GlScene, MaterialsSampleTheirMainTextureFromAFileAndAMissingOneIsMagentaWithOneLine) {
  Engine::PixelImage red{2, 2, 4, std::vector<uint8_t>(16, 255)};
  // The 2 x 2 image starts as 16 bytes of 255; clearing the second and third byte of each pixel
  // leaves opaque red.
  for (size_t i = 0; i < 16; i += 4)
    red.Pixels[i + 1] = red.Pixels[i + 2] = 0;
  ASSERT_TRUE(Engine::WritePng(content.Path() / "red.png", red));
  auto& resources = world.World().GetResources();
  const auto textured = [&](const char* path, Engine::Vector3 position) {
    auto* texture = resources.Adopt(std::make_unique<Engine::Texture>());
    texture->Path = path;
    Engine::MeshRenderer* box = Add(Engine::PrimitiveShape::Box, Color::White(), position);
    box->SharedMaterial()->Shader = Engine::MaterialShader::Unlit;  // the texture as it is
    box->SharedMaterial()->SetTexture("_MainTex", texture);
    // This is the middle of the box's front face: the camera stands at negative z and the box
    // reaches half a unit towards it.
    return cameraObject->GetComponent<Engine::Camera>()->WorldToScreenPoint(position + Vector3{0, 0, -0.5f});
  };
  const Vector3 file = textured("red.png", {-1, 1, 0});
  const Vector3 missing = textured("none.png", {1, 1, 0});
  // The second frame checks that the missing texture stays magenta without being reported again,
  // since the count after the loop must still be 1.
  for (int frame = 0; frame < 2; ++frame) {
    const PixelImage pixels = Render();
    // The same row flip as in Luma, but the channels are read one by one because a brightness
    // could not tell red or magenta from a grey.
    const size_t at =
        (static_cast<size_t>(HEIGHT - 1 - static_cast<int>(file.y)) * WIDTH + static_cast<size_t>(file.x)) *
        4;
    EXPECT_EQ(pixels.Pixels[at], 255);
    EXPECT_EQ(pixels.Pixels[at + 1], 0);
    const size_t magenta = (static_cast<size_t>(HEIGHT - 1 - static_cast<int>(missing.y)) * WIDTH +
                            static_cast<size_t>(missing.x)) *
                           4;
    EXPECT_EQ(pixels.Pixels[magenta], 255);
    EXPECT_EQ(pixels.Pixels[magenta + 1], 0);
    EXPECT_EQ(pixels.Pixels[magenta + 2], 255);
  }
  EXPECT_EQ(world.CountLogs(Engine::LogKind::Error), 1) << world.LogText();
  EXPECT_TRUE(world.HasLogContaining(Engine::LogKind::Error, "the texture 'none.png' cannot be read"))
      << world.LogText();
}

TEST_F(GlScene, ASkinnedModelFollowsItsBonesAndBlendShapesOnScreen) {
  // The light pointer of the fixture must not be used after this.
  Engine::Object::Destroy(&light->GetSceneObject());  // the fill alone: the model's shape, not its shading
  // Against black, a brightness above 30 in covered means that the model was drawn at that pixel.
  cameraObject->GetComponent<Engine::Camera>()->BackgroundColor = Color::Black();
  cameraObject->GetNode().SetPosition({0, 1, -4});
  cameraObject->GetNode().SetRotation(Quaternion::Identity());
  std::string error;
  SceneObject* holder = SceneObject::Create("Column");
  Engine::Model* model = Engine::Model::Load("models/column.glb", error);
  ASSERT_TRUE(model) << error;
  model->Instantiate(holder->GetNode());
  auto* body = holder->GetNode().Find("Body")->GetSceneObject().GetComponent<Engine::SkinnedMeshRenderer>();
  // Starts the shape at 0 whatever weight the model came with, so the upright checks see the bones
  // alone.
  body->SetBlendShapeWeight(1, 0);

  Engine::FrameRenderer renderer(*backend);
  // Renders anew on each call, so a bone or weight changed just before is already in the pixels it
  // reads.
  const auto covered = [&](Vector3 point) {
    renderer.Render(world.World().Scenes(), WIDTH, HEIGHT);
    PixelImage pixels;
    EXPECT_TRUE(backend->ReadPixels(pixels));
    const Vector3 p = cameraObject->GetComponent<Engine::Camera>()->WorldToScreenPoint(point);
    return Luma(pixels, static_cast<int>(p.x), static_cast<int>(p.y)) > 30;
  };
  // The tip bone turns about a point 1 unit up. A quarter turn about z takes +y to -x, so the
  // point 0.9 above the joint moves to 0.9 left of it: (0, 1.9) becomes (-0.9, 1).
  const Vector3 top{0, 1.9f, 0}, turnedTop{-0.9f, 1, 0};
  EXPECT_TRUE(covered(top)) << "upright";
  EXPECT_FALSE(covered(turnedTop));
  holder->GetNode().Find("Armature/Root/Tip")->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  EXPECT_FALSE(covered(top)) << "the tip bone turned the top half to -x";
  EXPECT_TRUE(covered(turnedTop));

  // The bone goes back first, so that only the blend shape can explain where the top is now.
  holder->GetNode().Find("Armature/Root/Tip")->SetLocalRotation(Quaternion::Identity());
  body->SetBlendShapeWeight(body->GetBlendShapeIndex("Lean"), 100);  // the top ring half a unit to -x
  EXPECT_TRUE(covered({-0.5f, 1.95f, 0}));
  // A shape that widened the top instead of shifting it would pass the check above but fail this
  // one.
  EXPECT_FALSE(covered({0.2f, 1.95f, 0}));
  EXPECT_EQ(world.CountLogs(Engine::LogKind::Error), 0) << world.LogText();
}

}  // namespace
