// The patient sits on the stool in every neck level: the limbs' IK chains put the feet flat on the
// floor in front of the seat and the hands on the knees, each limb on its own side. glTF's x is the
// engine's -x, so the model's left limbs are on the engine's -x side (the screen's right, seen from the
// front camera).

#include <gtest/gtest.h>

#include <string>

#include "NeckTestSupport.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/BootedWorld.h"

namespace NeckTests {
namespace {

constexpr const char* HIPS = "Hips";
constexpr float ANKLE_REST_HEIGHT = 0.075f;  // the ankle above the soles when the patient stands
constexpr float STOOL_SEAT_HEIGHT = 0.3f;
constexpr float STOOL_Z = -0.05f;

class SeatedPatient : public ::testing::TestWithParam<const char*> {
 protected:
  SeatedPatient() : w(Testing::Booted()) {
    Engine::SceneManager::Current().LoadScene(GetParam());
    w.Step(3);
  }
  static Engine::Node& JointNode(const std::string& path) {
    Engine::Node* node = Root("Patient").GetNode().Find("Patient/" + path);
    if (node == nullptr) throw std::logic_error("no joint " + path);
    return *node;
  }
  static Engine::Vector3 Joint(const std::string& path) { return JointNode(path).Position(); }
  Testing::TestWorld w;
};

TEST_P(SeatedPatient, SitsWithFeetOnTheFloorAndHandsOnTheKnees) {
  const std::string hips = HIPS, arms = "Hips/Spine1/Spine2/Spine3/Spine4/";
  const Engine::Vector3 seat = Joint(hips);
  EXPECT_GT(seat.y, STOOL_SEAT_HEIGHT) << "the hips rest on the seat";
  EXPECT_LT(seat.y, STOOL_SEAT_HEIGHT + 0.15f);
  EXPECT_NEAR(seat.z, STOOL_Z, 0.02f);
  for (const auto& [side, sign] : {std::pair{"L", -1.0f}, std::pair{"R", 1.0f}}) {
    const std::string s = side;
    const std::string leg = hips + "/UpperLeg_" + s + "/LowerLeg_" + s;
    const Engine::Vector3 knee = Joint(leg), foot = Joint(leg + "/Foot_" + s);
    const Engine::Node& handNode =
        JointNode(arms + "Shoulder_" + s + "/UpperArm_" + s + "/LowerArm_" + s + "/Hand_" + s);
    const Engine::Vector3 hand = handNode.Position();
    SCOPED_TRACE("side " + s);
    EXPECT_NEAR(foot.y, ANKLE_REST_HEIGHT, 0.02f) << "the sole on the floor";
    EXPECT_GT(foot.z, seat.z + 0.2f) << "the foot in front of the seat";
    EXPECT_GT(knee.z, seat.z + 0.25f) << "the thigh forward";
    EXPECT_NEAR(knee.y, seat.y, 0.05f) << "the thigh level";
    EXPECT_GT(hand.y, knee.y) << "the hand on top of the knee";
    EXPECT_LT((hand - knee).Magnitude(), 0.15f) << "the hand at the knee";
    const Engine::Vector3 fingers = handNode.Up();  // a bone points along its joint's up axis
    EXPECT_GT(fingers.z, 0.8f) << "the fingers forward over the knee";
    EXPECT_LT(fingers.y, 0) << "and down onto it";
    for (const Engine::Vector3& limb : {knee, foot, hand}) {
      EXPECT_GT(limb.x * sign, 0.05f) << "on the patient's own side";
    }
    ExpectNear(hand, Root("Hand Target " + s).GetNode().Position(), "the hand reaches its target", 0.01f);
    ExpectNear(foot, Root("Foot Target " + s).GetNode().Position(), "the foot reaches its target", 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(NeckLevels, SeatedPatient,
                         ::testing::Values("Level_1", "Level_2", "Level_3", "Level_4"));

}  // namespace
}  // namespace NeckTests
