// glTF models: the small skinned column of tests/platform/render/models (made by
// tools/models/make_models.py) read into assets and scene objects, and placed by scene files.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/object/SceneObject.h"
#include "platform/render/Model.h"
#include "platform/render/Renderer.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneLoader.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::SceneObject;
using Engine::SkinnedMeshRenderer;
using Engine::Vector3;

// A content folder holding the test model as models/column.glb, and a world that reads it.
class ModelTest : public ::testing::Test {
 protected:
  // The folder is filled before the world is made, since the world takes its content directory
  // from the options at construction.
  ModelTest() {
    Engine::RegisterEngineTypes();
    std::filesystem::create_directories(_content.Path() / "models");
    std::filesystem::create_directories(_content.Path() / "resources");
    // The copy is renamed on the way, so the tests load the path "models/column.glb" whatever the
    // source is called. This overload of copy_file throws when the source is absent or the target
    // exists, which fails the test before its body runs.
    std::filesystem::copy_file(std::filesystem::path(KEL_TEST_MODELS_DIR) / "skinned_column.glb",
                               _content.Path() / "models/column.glb");
    world =
        std::make_unique<Testing::TestWorld>(Testing::TestWorldOptions{.ContentDirectory = _content.Path()});
  }

  // Reads the scene from the string and places it in the active scene; "scene.json" is just the
  // name handed to the loader. The tests index the result in the order the objects are listed, so
  // roots[0] is the first one in the text.
  std::vector<SceneObject*> Load(const std::string& text) {
    return Engine::SceneLoader::LoadText(text, "scene.json", world->World().Scenes().ActiveScene());
  }

  // ASSERT macros need a function that returns void, so a failed load is recorded with EXPECT_TRUE
  // and null is still returned. A test that wants to stop there has to check the pointer itself.
  Engine::Model* LoadModel() {
    std::string error;
    Engine::Model* model = Engine::Model::Load("models/column.glb", error);
    EXPECT_TRUE(model) << error;
    return model;
  }

 private:
  // Declared before the world, so it is built first and destroyed last: the folder object outlives
  // the world that reads from it.
  Testing::TempDirectory _content{"models"};

 protected:
  // Held by pointer because it can be built only once the constructor body has prepared the
  // folder.
  std::unique_ptr<Testing::TestWorld> world;
};

// Walks the loaded asset itself, without any scene object. Vertices run ring by ring from the
// bottom, so 0 is in the bottom ring and 11, the last, in the top one; the checks below rely on
// that order.
TEST_F(ModelTest, MeshSkinMorphTargetsAndMaterialComeFromTheFile) {
  Engine::Model* model = LoadModel();
  ASSERT_TRUE(model);
  ASSERT_EQ(model->MeshCount(), 1);
  const Engine::Mesh& mesh = *model->GetMesh(0);
  EXPECT_EQ(mesh.Vertices.size(), 12u);  // three rings of four
  // Two bands between the three rings, four sides each, two triangles a side, three indices a
  // triangle: 48. There are no end caps in this count.
  EXPECT_EQ(mesh.Indices.size(), 2u * 4 * 2 * 3);
  EXPECT_EQ(mesh.Uv.size(), 12u);
  ASSERT_TRUE(mesh.IsSkinned());
  // One bind pose per bone, root first and tip second; the bone indices in the weights below use
  // the same order.
  ASSERT_EQ(mesh.BindPoses.size(), 2u);
  // The tip bone sits one unit up: its bind pose takes vertices down by one.
  EXPECT_NEAR(mesh.BindPoses[1].MultiplyPoint3x4({0, 1, 0}).y, 0, 1e-5f);
  ASSERT_EQ(mesh.BlendShapeCount(), 2);
  EXPECT_EQ(mesh.BlendShapes[0].Name, "Bulge");
  EXPECT_EQ(mesh.GetBlendShapeIndex("Lean"), 1);
  // An unknown name gives -1 and not 0, which would be a valid shape.
  EXPECT_EQ(mesh.GetBlendShapeIndex("Frown"), -1);
  // "Lean" moves the top ring along glTF's +x, which is the engine's -x (the axes are mirrored).
  EXPECT_EQ(mesh.BlendShapes[1].DeltaPositions[11], (Vector3{-0.5f, 0, 0}));
  EXPECT_EQ(mesh.BlendShapes[1].DeltaPositions[0], Vector3::Zero());
  // The bottom ring hangs on the root bone alone, the top one on the tip.
  EXPECT_EQ(mesh.BoneWeights[0].Weights[0], 1.0f);
  // The tip's influence is in the second slot, with the full weight beside it in Weights[1]. Slots
  // are not sorted by weight, so code reading slot 0 alone would miss it.
  EXPECT_EQ(mesh.BoneWeights[11].Bones[1], 1);
  EXPECT_EQ(mesh.BoneWeights[11].Weights[1], 1.0f);

  const Engine::Material* material = model->FindMaterial("Column Paint");
  ASSERT_TRUE(material);
  const Engine::Texture* texture = material->GetTexture("_BaseMap");
  ASSERT_TRUE(texture);
  ASSERT_EQ(texture->Pixels.Width, 2);
  // Bytes 0 and 1 are the red and green channels of the first pixel. Checking both tells red from
  // white, and "top-left" fixes which row comes first.
  EXPECT_EQ(texture->Pixels.Pixels[0], 255);  // the red top-left pixel
  EXPECT_EQ(texture->Pixels.Pixels[1], 0);
}

TEST_F(ModelTest, ASecondLoadOfThePathIsTheSameModel) {
  // Compares the addresses, not the contents. Two nulls would be equal as well, but the check
  // inside LoadModel has then already failed the test.
  EXPECT_EQ(LoadModel(), LoadModel());
}

TEST_F(ModelTest, InstancesMapNodesToSceneObjectsWithTheSkinnedRenderer) {
  SceneObject* holder = SceneObject::Create("Holder");
  // The file's two top nodes, the armature and the body, become children of the holder, which is
  // why the paths below start at their names.
  const std::vector<SceneObject*> roots = LoadModel()->Instantiate(holder->GetNode());
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->Name(), "Armature");
  Engine::Node* tip = holder->GetNode().Find("Armature/Root/Tip");
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->Position(), (Vector3{0, 1, 0}));

  auto* body = holder->GetNode().Find("Body")->GetSceneObject().GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(body);
  ASSERT_EQ(body->BoneCount(), 2);
  // Bones must be the objects of this very instance. Index 1 has to be the tip, as BindPoses[1]
  // and the vertex weights refer to it by that number.
  EXPECT_EQ(body->GetBone(1), &tip->GetSceneObject());
  EXPECT_EQ(body->RootBone()->Name(), "Root");
  EXPECT_EQ(body->SharedMaterial()->Name(), "Column Paint");
  EXPECT_EQ(body->GetBlendShapeWeight(0), 0);
  EXPECT_EQ(body->GetBlendShapeWeight(1), 25);  // the mesh's default weight, 0.25, as 0..100
  EXPECT_EQ(body->GetBlendShapeIndex("Bulge"), 0);
}

// The reference names object 1 and then a path below it, so the model's nodes must exist before
// the second object's field is resolved. The tip ends at (2, 1, 0): the patient's x of 2 plus the
// bone's height of 1.
TEST_F(ModelTest, SceneFilesPlaceModelsAndReachTheirNodesByPath) {
  const auto roots = Load(R"({"objects": [
    {"id": 1, "name": "Patient", "position": [2, 0, 0], "model": "models/column.glb"},
    {"id": 2, "name": "Rig", "components": [
      {"type": "SkinnedMeshRenderer", "fields": {"m_RootBone": {"ref": 1, "path": "Armature/Root/Tip"}}}]}]})");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(world->CountLogs(Engine::LogKind::Error), 0) << world->LogText();
  SceneObject* tip = roots[1]->GetComponent<SkinnedMeshRenderer>()->RootBone();
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->Name(), "Tip");
  EXPECT_EQ(tip->GetNode().Position(), (Vector3{2, 1, 0}));
  EXPECT_TRUE(roots[0]
                  ->GetNode()
                  .Find("Body")
                  ->GetSceneObject()
                  .GetComponent<SkinnedMeshRenderer>()
                  ->IsActiveAndEnabled());
}

// References that point inside the copied hierarchy must lead to the copy's objects, while the
// mesh, an asset outside it, stays shared.
TEST_F(ModelTest, ACopyOfAPlacedModelSkinsWithItsOwnBones) {
  const auto roots = Load(R"({"objects": [{"id": 1, "name": "Patient", "model": "models/column.glb"}]})");
  ASSERT_EQ(roots.size(), 1u);
  SceneObject* copy = Engine::Instantiate(*roots[0]);
  // Only the copy is moved, so its bones and the original's give different answers below.
  copy->GetNode().SetPosition({0, 0, 4});
  auto* body = copy->GetNode().Find("Body")->GetSceneObject().GetComponent<SkinnedMeshRenderer>();
  Engine::Node* tip = copy->GetNode().Find("Armature/Root/Tip");
  ASSERT_TRUE(body && tip);
  EXPECT_EQ(body->GetBone(1), &tip->GetSceneObject());
  EXPECT_EQ(body->GetMesh(),
            roots[0]->GetNode().Find("Body")->GetSceneObject().GetComponent<SkinnedMeshRenderer>()->GetMesh())
      << "copies share the model's mesh";
  // The point (0, 2, 0) is one above the tip in the bind pose, so the copy's tip carries it to z =
  // 4. Had the copy kept the original's bones, z would be 0.
  EXPECT_NEAR(body->UpdateSkinningMatrices()[1].MultiplyPoint3x4({0, 2, 0}).z, 4, 1e-5f);
}

// Each scene must log exactly one error, so a failure may neither pass silently nor set off a
// second message.
TEST_F(ModelTest, AMissingModelOrNodeIsOneErrorNamingItAndTheRestLoads) {
  struct Case {
    const char* Scene;
    const char* Message;
  };
  const Case cases[] = {
      {R"({"objects": [{"id": 1, "name": "A", "model": "models/none.glb"}]})",
       "the model 'models/none.glb' cannot be read"},
      {R"({"objects": [{"id": 1, "name": "A", "model": "../column.glb"}]})",
       "the path leaves the content folder"},
      {R"({"objects": [{"id": 1, "name": "A", "model": "models/column.glb"}, {"name": "B", "components": [
        {"type": "SkinnedMeshRenderer", "fields": {"m_RootBone": {"ref": 1, "path": "Armature/Neck"}}}]}]})",
       "no node 'Armature/Neck' under the object with local id 1"},
  };
  for (const Case& c : cases) {
    // Without this the errors of earlier cases would add up and the count of 1 would hold for the
    // first case alone.
    world->ClearCaptures();
    const auto roots = Load(c.Scene);
    // In the first two scenes the object with the bad model is the sole one, so a result that
    // isn't empty shows that it is kept without its model.
    EXPECT_FALSE(roots.empty()) << c.Scene;
    EXPECT_EQ(world->CountLogs(Engine::LogKind::Error), 1) << world->LogText();
    EXPECT_TRUE(world->HasLogContaining(Engine::LogKind::Error, c.Message)) << world->LogText();
  }
}

// The buffer's 36 bytes are 3 vertices of 3 floats of 4 bytes. The file leaves out indices,
// normals and material, so the loader has to supply what the mesh and renderer need.
TEST_F(ModelTest, AGltfTextFileWithAnEmbeddedBufferReadsTooMirroredAndTurnedFrontFacing) {
  // One triangle, counter-clockwise seen from glTF's +z, no indices, no normals, no material.
  Testing::WriteFile(world->World().GetResources().ContentDirectory() / "models/triangle.gltf", R"({
    "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Triangle", "mesh": 0, "translation": [1, 0, 0]}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                   "min": [0, 0, 0], "max": [1, 1, 0]}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})");
  std::string error;
  Engine::Model* model = Engine::Model::Load("models/triangle.gltf", error);
  ASSERT_TRUE(model) << error;
  const Engine::Mesh& mesh = *model->GetMesh(0);
  ASSERT_EQ(mesh.Vertices.size(), 3u);
  // The accessor's x range is 0 to 1 in the file, and here it comes out negated.
  EXPECT_EQ(mesh.Vertices[1], (Vector3{-1, 0, 0}));
  // It faces glTF's +z, which stays +z: clockwise seen from there in engine space.
  const Vector3 facing = Vector3::Cross(mesh.Vertices[mesh.Indices[1]] - mesh.Vertices[mesh.Indices[0]],
                                        mesh.Vertices[mesh.Indices[2]] - mesh.Vertices[mesh.Indices[0]]);
  // Negating x alone would flip the sign of this cross product and make z negative. A positive z
  // shows that the order of the corners was reversed too, so both changes have to stay together.
  EXPECT_GT(facing.z, 0);
  SceneObject* holder = SceneObject::Create("Holder");
  model->Instantiate(holder->GetNode());
  Engine::Node* triangle = holder->GetNode().Find("Triangle");
  ASSERT_TRUE(triangle);
  // The node's translation is mirrored like the vertices, from 1 to -1; otherwise parts would be
  // placed on the wrong side.
  EXPECT_EQ(triangle->LocalPosition(), (Vector3{-1, 0, 0}));
  auto* renderer = triangle->GetSceneObject().GetComponent<Engine::MeshRenderer>();
  ASSERT_TRUE(renderer);
  // The primitive names no material, and the renderer still gets one instead of null.
  EXPECT_EQ(renderer->SharedMaterial()->Name(), "Default");
}

// The extension is right and the content is not, so the rejection comes from reading the bytes.
// The wording of the reason is left open; it just may not be empty.
TEST_F(ModelTest, AFileThatIsNoModelSaysWhy) {
  Testing::WriteFile(world->World().GetResources().ContentDirectory() / "models/broken.glb", "not a model");
  std::string error;
  EXPECT_EQ(Engine::Model::Load("models/broken.glb", error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
