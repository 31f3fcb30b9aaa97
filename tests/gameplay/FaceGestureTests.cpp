// Face gestures: strength set at once and clamped, the played expression over time in game time, a
// face already at full, and mirrored shapes that follow in the same frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "gameplay/FaceGesture.h"
#include "platform/loop/Time.h"

namespace CharacterTests {
namespace {

// Shapes 0 and 1 make the expression; 2 and 3 belong to other expressions and must not move. The
// beard mirrors the face's shape 1 onto its own shape 2.
class Face : public CharacterWorld {
 protected:
  // The numbers 2 and 12 are the component ids that the refs in the fields point to. The face
  // starts at 0, 50, 0, 30, so the two driven shapes have different ways to go, and a stray write
  // to the last shape would show.
  Face() {
    Load(Skin("Face", 2, "[0, 50, 0, 30]") + "," + Skin("Beard", 12, "[0, 0, 0]") + "," +
         R"({"name": "Fear", "components": [{"type": "FaceGesture", "fields": {
              "faceMesh": {"ref": 2}, "BlendShapeIndexes": [0, 1], "GestureLength": 1}}]},
            {"name": "Mirror", "components": [{"type": "BlendShapeEqualler", "fields": {
              "TargetSkin": {"ref": 2}, "TargetBlendShapeIndex": 1, "MySkin": {"ref": 12}, "MyBlendShapeIndex": 2}}]})");
  }
  FaceGesture& Fear() { return Get<FaceGesture>("Fear"); }
};

TEST_F(Face, ChangeGestureSetsTheListedShapesAtOnceClamped) {
  struct Case {
    float Value01;
    float Weight;
  };
  // The cases run on one face, each starting from the weights the one before it left. No frame is
  // stepped, so the weights must change inside the call.
  for (const Case c : {Case{2, 100}, Case{-1, 0}, Case{0.25f, 25}, Case{1, 100}, Case{0, 0}}) {
    Fear().ChangeGesture(c.Value01);
    EXPECT_EQ(Weights("Face"), (std::vector<float>{c.Weight, c.Weight, 0, 30})) << "value " << c.Value01;
  }
}

// The way is measured from each shape's own start. After 15 of 60 frames the out-quad share is 1 -
// 0.75 * 0.75 = 0.4375, which puts shape 0 at 43.75 and shape 1 at 50 + 21.875 = 71.875. The
// sample at 90 frames checks that the weights stay at full after the end.
TEST_F(Face, DoGestureEasesEveryShapeFromItsOwnWeightToFullOverTheLength) {
  Fear().DoGesture();
  struct Sample {
    int Frames;   // since the call, at 60 frames a second
    float Eased;  // out-quad share of the way at that time
  };
  int stepped = 0;
  for (const Sample s :
       {Sample{15, 0.4375f}, Sample{30, 0.75f}, Sample{45, 0.9375f}, Sample{60, 1}, Sample{90, 1}}) {
    // The samples count frames from the call, so just the difference to the last sample is
    // stepped.
    w.Step(s.Frames - stepped);
    stepped = s.Frames;
    const std::vector<float> weights = Weights("Face");
    // At the first sample one frame is worth about 2.5 for shape 0 and half that for shape 1, so
    // the tolerances let rounding through but not a gesture that lags by a frame.
    EXPECT_NEAR(weights[0], 100 * s.Eased, 1.5f) << s.Frames << " frames";
    EXPECT_NEAR(weights[1], 50 + 50 * s.Eased, 1) << s.Frames << " frames";
    EXPECT_EQ(weights[2], 0);
    EXPECT_EQ(weights[3], 30);
  }
}

TEST_F(Face, DoGestureRunsInGameTime) {
  Engine::Time::SetTimeScale(0);
  Fear().DoGesture();
  w.StepSeconds(2);
  EXPECT_EQ(Weights("Face"), (std::vector<float>{0, 50, 0, 30})) << "paused";
  Engine::Time::SetTimeScale(1);
  // The full length of 1 s with a small margin. None of the 2 s at time scale 0 may have counted,
  // or the weights above would have moved.
  w.StepSeconds(1.1);
  EXPECT_EQ(Weights("Face"), (std::vector<float>{100, 100, 0, 30}));
}

TEST_F(Face, DoGestureOnAFaceAlreadyAtFullChangesNothing) {
  Fear().ChangeGesture(1);
  Fear().DoGesture();
  // 70 frames outlast the gesture's 60. The weights are checked in each of them, because a gesture
  // that began again from 0 would dip and still end at full.
  for (int frame = 0; frame < 70; ++frame) {
    w.Step();
    ASSERT_EQ(Weights("Face"), (std::vector<float>{100, 100, 0, 30})) << "frame " << frame;
  }
}

// A model's skinned mesh, as the patient's face will be: the column's "Bulge" shape by its index.
TEST_F(Face, AGestureDrivesTheBlendShapesOfAModelsMesh) {
  // The ref names the model's object and the path leads on to its child "Body", which carries the
  // mesh. Load returns the created objects in order, so the first is the column.
  Engine::SceneObject* column = Load(R"({"id": 1, "name": "Column", "model": "models/column.glb"},
          {"name": "Swell", "components": [{"type": "FaceGesture", "fields": {
            "faceMesh": {"ref": 1, "path": "Body"}, "BlendShapeIndexes": [0], "GestureLength": 0.5}}]})")[0];
  auto& swell = Get<FaceGesture>("Swell");
  Engine::Node* body = column->GetNode().Find("Body");
  auto* mesh = body ? body->GetSceneObject().GetComponent<Engine::SkinnedMeshRenderer>() : nullptr;
  ASSERT_NE(mesh, nullptr) << w.LogText();
  // The gesture names its shape by index alone, so this makes sure that index 0 really is "Bulge"
  // before the weights are judged.
  ASSERT_EQ(mesh->GetBlendShapeIndex("Bulge"), 0);
  // Read before the gesture instead of being assumed 0, since the model may bring its own weight
  // for this shape.
  const float lean = mesh->GetBlendShapeWeight(1);
  swell.DoGesture();
  w.StepSeconds(0.6);
  EXPECT_EQ(mesh->GetBlendShapeWeight(0), 100);
  EXPECT_EQ(mesh->GetBlendShapeWeight(1), lean) << "the other shape keeps its weight";
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(Face, AGestureWithoutAFaceSaysSoOnceAndDoesNothing) {
  Load(
      R"({"name": "Faceless", "components": [{"type": "FaceGesture", "fields": {"BlendShapeIndexes": [0]}}]})");
  auto& faceless = Get<FaceGesture>("Faceless");
  // Both ways of using the gesture and a frame follow one another, and together they may log a
  // single error, not one per call.
  faceless.DoGesture();
  faceless.ChangeGesture(1);
  w.Step();
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "'Faceless' has no faceMesh")) << w.LogText();
}

TEST_F(Face, TheEquallerCopiesTheTargetShapeInTheFrameItChanges) {
  Fear().DoGesture();
  for (int frame = 0; frame < 40; ++frame) {
    w.Step();
    // Read after the step, as the beard is below. While the face is easing, a mirror that ran
    // before the gesture would be one frame behind and differ.
    const float face = Weights("Face")[1];
    ASSERT_EQ(Weights("Beard"), (std::vector<float>{0, 0, face})) << "frame " << frame;
  }
  // After 40 of 60 frames the share is 1 - 1/9, about 0.89, which puts the face at about 94. This
  // rules out a pass in which neither mesh moved.
  EXPECT_GT(Weights("Beard")[2], 90);
}

TEST_F(Face, AnEquallerWithoutBothSkinsSaysSoOnce) {
  Load(
      R"({"name": "HalfMirror", "components": [{"type": "BlendShapeEqualler", "fields": {"MyBlendShapeIndex": 1}}]})");
  // Several frames, so that an error logged per frame would be counted more than once.
  w.Step(3);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "'HalfMirror' needs both TargetSkin and MySkin"))
      << w.LogText();
}

// Each component that names blend shapes by index says once which index its mesh does not have.
TEST(BlendShapeIndexes, AnIndexTheMeshDoesNotHaveIsNamedOnce) {
  struct Case {
    std::string Objects;  // besides "Eye", a skin of two shapes with component id 2
    std::string Message;
  };
  // The wrong indexes lie well past the end, exactly at the count of 2, below 0, and inside a list
  // of records. Where a valid index stands beside the wrong one, as with 1 and 5, the single
  // expected error also shows that the valid one is not reported.
  const std::vector<Case> cases = {
      {R"({"name": "Gesture", "components": [{"type": "FaceGesture", "fields": {"faceMesh": {"ref": 2}, "BlendShapeIndexes": [1, 5]}}]})",
       "FaceGesture on 'Gesture': BlendShapeIndexes 5 is no blend shape of 'Eye', which has 2"},
      {R"({"name": "Blinker", "components": [{"type": "EyeBlink", "fields": {"eye": {"ref": 2}, "BlendShapeIndex": 2}}]})",
       "EyeBlink on 'Blinker': BlendShapeIndex 2 is no blend shape of 'Eye', which has 2"},
      {R"({"name": "Mirror", "components": [{"type": "BlendShapeEqualler", "fields": {"TargetSkin": {"ref": 2},
            "TargetBlendShapeIndex": -1, "MySkin": {"ref": 2}, "MyBlendShapeIndex": 1}}]})",
       "BlendShapeEqualler on 'Mirror': TargetBlendShapeIndex -1 is no blend shape of 'Eye', which has 2"},
      {R"({"name": "Variation", "components": [{"type": "RandomBlendShape", "fields": {
            "randomBlendShapes": [{"skinnedMesh": {"ref": 2}, "index": 3}]}}]})",
       "RandomBlendShape on 'Variation': randomBlendShapes index 3 is no blend shape of 'Eye', which has 2"},
  };
  for (const Case& c : cases) {
    // A new world for each case, so the error count starts from nothing.
    Testing::TestWorld w(Testing::Booted());
    w.Step();
    // The eye is the first object in the list, so index 1 is the one under test.
    Engine::SceneObject* user = Load(Skin("Eye", 2, "[0, 0]") + "," + c.Objects)[1];
    w.Step(2);
    // Just the first case has a gesture; for the others the lookup gives null. Using it both ways
    // after the first report must not report the index again.
    if (auto* gesture = user->GetComponent<FaceGesture>()) {
      gesture->DoGesture();
      gesture->ChangeGesture(1);
    }
    w.Step(2);
    EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
    EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, c.Message)) << w.LogText();
  }
}

}  // namespace
}  // namespace CharacterTests
