// The breakable bone: one burst however often it is asked for, the shake, effect, sound and haptic
// at once, and the pieces let go a second later, flying out and up and spinning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "gameplay/BrokeableFakeBone.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleSystem.h"

namespace CharacterTests {
namespace {

// Turns the one-second delay into a number of frames.
constexpr int FRAMES_PER_SECOND = 60;
// Must match the position in BoneJson, as the shake and the flight are measured from it.
const Engine::Vector3 REST{0, 1, 0};

// A neck bone at (0, 1, 0) with four 50 g pieces around its centre, resting in it as kinematic bodies.
std::string BoneJson(const std::string& extraFields) {
  // The pieces get the ids 11 to 14, which the BonePieces list below refers to. Changing the
  // number of pieces means changing both.
  std::string pieces;
  const char* offsets[] = {"[0.1, 0, 0]", "[-0.1, 0, 0]", "[0, 0, 0.1]", "[0, 0, -0.1]"};
  for (int i = 0; i < 4; ++i) {
    pieces += std::string(i ? "," : "") + R"({"name": "Piece)" + std::to_string(i) + R"(", "position": )" +
              offsets[i] +
              R"(, "components": [{"type": "BoxCollider", "fields": {"Size": [0.05, 0.05, 0.05]}},
                  {"id": )" +
              std::to_string(11 + i) +
              R"(, "type": "RigidBody", "fields": {"Mass": 0.05, "IsKinematic": true}}]})";
  }
  return R"({"name": "NeckBone", "position": [0, 1, 0], "components": [{"type": "BrokeableFakeBone", "fields": {
              "BonePieces": [{"ref": 11}, {"ref": 12}, {"ref": 13}, {"ref": 14}],
              "ExplosionTorque": 0.0005, "ExplosionUpwardsModifier": 0.5)" +
         extraFields + R"(}}], "children": [)" + pieces + "]}";
}

// Copies of a template take its resource name.
const std::string EFFECT = "FX/Bone Burst";
// Starts with a comma because it is appended after the last field of the component, so leaving it
// out still gives valid scene text.
const std::string WITH_EFFECT_AND_SOUND =
    R"(, "ExplosionFX": {"asset": "FX/Bone Burst"}, "ExplosionClip": {"asset": "Sounds/bone_burst"})";

class Bone : public CharacterWorld {
 protected:
  // The step lets the loaded objects settle and clearing the captures drops whatever loading
  // recorded, so the counts in a test start from the call to DoExplosion.
  BrokeableFakeBone& Make(const std::string& extraFields = WITH_EFFECT_AND_SOUND) {
    Load(BoneJson(extraFields));
    w.Step();
    w.ClearCaptures();
    return Get<BrokeableFakeBone>("NeckBone");
  }
  int Count(const std::string& ev) const { return static_cast<int>(w.TraceEvents(ev).size()); }
  // Looks at top-level objects only, which is enough because the effect is spawned without a
  // parent. Each matching name adds 1 to the sum.
  static int Effects() {
    Engine::Scene& scene = Engine::SceneManager::Current().ActiveScene();
    int n = 0;
    for (int i = 0; i < scene.RootCount(); ++i)
      n += scene.GetRoot(i)->Name() == EFFECT;
    return n;
  }
};

TEST_F(Bone, BurstsOnceHoweverOftenItIsAskedTo) {
  BrokeableFakeBone& bone = Make();
  bone.DoExplosion();
  // Asks again while the first burst is still waiting out its second. The third call, further
  // down, comes after the pieces have flown.
  bone.DoExplosion();
  EXPECT_TRUE(bone.Exploded());
  w.StepSeconds(1.5);
  const Engine::Vector3 velocity = bone.BonePieces[0]->Velocity();
  bone.DoExplosion();
  // Longer than the one-second delay, so a second burst would have happened by now and pushed the
  // pieces up again.
  w.StepSeconds(1.5);

  const auto explosions = w.TraceEvents("explosion");
  ASSERT_EQ(explosions.size(), 1u);
  EXPECT_EQ(explosions[0].value("bone", ""), "NeckBone");
  EXPECT_EQ(Count("sound"), 1);
  ASSERT_EQ(Count("haptic"), 1);
  EXPECT_EQ(w.TraceEvents("haptic")[0].value("kind", ""), "HeavyImpact");
  EXPECT_EQ(Effects(), 1);
  EXPECT_LT(bone.BonePieces[0]->Velocity().y, velocity.y) << "no second push: only gravity since";
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(Bone, TheSoundHapticAndEffectComeAtOnceWhereTheBoneIs) {
  BrokeableFakeBone& bone = Make();
  // No step runs before the checks on the trace and the effect's place, so all of that has to
  // happen inside the call. Only the particles need frames to appear.
  bone.DoExplosion();
  EXPECT_EQ(Count("explosion"), 1);
  const auto sounds = w.TraceEvents("sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NE(sounds[0].value("clip", "").find("bone_burst"), std::string::npos) << sounds[0].dump();
  EXPECT_EQ(Count("haptic"), 1);
  auto& puff = Get<Engine::ParticleSystem>(EFFECT);
  EXPECT_EQ(puff.GetNode().Parent(), nullptr);
  EXPECT_LT(Engine::Vector3::Distance(puff.GetNode().Position(), REST), 1e-5f);
  w.Step(2);
  EXPECT_GT(puff.ParticleCount(), 0);
}

TEST_F(Bone, ThePiecesRestInTheShakingBoneForASecondThenFlyOutAndUp) {
  BrokeableFakeBone& bone = Make();
  bone.DoExplosion();
  float furthest = 0;
  // Runs 58 frames, two short of the second, so that the exact frame of the release doesn't
  // matter. The assertions inside stop at the first frame in which a piece is loose.
  for (int frame = 0; frame < FRAMES_PER_SECOND - 2; ++frame) {
    w.Step();
    furthest = std::max(furthest, Engine::Vector3::Distance(bone.GetNode().Position(), REST));
    for (const auto& piece : bone.BonePieces) {
      ASSERT_TRUE(piece->IsKinematic) << "frame " << frame;
      ASSERT_EQ(piece->GetNode().Parent(), &bone.GetNode()) << "frame " << frame;
    }
  }
  EXPECT_GT(furthest, 0.005f) << "the bone shakes";
  EXPECT_LE(furthest, BrokeableFakeBone::SHAKE_STRENGTH * 1.8f);

  // Brings the total to 64 frames, a little after the release, while the pieces are still rising
  // and gravity has had little time to slow them.
  w.Step(6);
  EXPECT_LT(Engine::Vector3::Distance(bone.GetNode().Position(), REST), 1e-4f)
      << "the shake ends where it began";
  for (size_t i = 0; i < bone.BonePieces.size(); ++i) {
    const Engine::RigidBody& piece = *bone.BonePieces[i];
    EXPECT_FALSE(piece.IsKinematic) << "piece " << i;
    EXPECT_EQ(piece.GetNode().Parent(), nullptr) << "piece " << i << " is let go";
    Engine::Vector3 out = piece.GetNode().Position() - REST;
    // Dropping the height leaves the horizontal direction away from the bone, so the dot product
    // below measures outward speed alone. For the piece that started at x = 0.1 that direction is
    // roughly +x.
    out.y = 0;
    const Engine::Vector3 v = piece.Velocity();
    EXPECT_GT(Engine::Vector3::Dot(v, out.Normalized()), 0.3f) << "piece " << i << " flies outwards";
    EXPECT_GT(v.y, 1) << "piece " << i << " flies up";
    EXPECT_GT(piece.AngularVelocity().z, 0.1f) << "piece " << i << " spins about the world's forward axis";
  }
}

TEST_F(Bone, WithoutAnEffectItStillShakesSoundsAndBursts) {
  BrokeableFakeBone& bone = Make(R"(, "ExplosionClip": {"asset": "Sounds/bone_burst"})");
  bone.DoExplosion();
  w.StepSeconds(1.2);
  EXPECT_EQ(Effects(), 0);
  EXPECT_EQ(Count("sound"), 1);
  // The first piece starts on the bone's +x side, so flying outwards means a positive x velocity.
  EXPECT_GT(bone.BonePieces[0]->Velocity().x, 0.5f);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(Bone, WithoutAClipItSaysSoAndStillBursts) {
  // Neither the effect nor the clip is set here, yet a single error is expected: a missing clip is
  // reported, a missing effect is not.
  BrokeableFakeBone& bone = Make("");
  bone.DoExplosion();
  w.StepSeconds(1.2);
  EXPECT_EQ(Count("sound"), 0);
  EXPECT_GT(bone.BonePieces[0]->Velocity().x, 0.5f);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 1) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "'NeckBone' has no ExplosionClip")) << w.LogText();
}

TEST_F(Bone, ABoneGoneBeforeTheSecondLeavesItsPiecesInPlace) {
  BrokeableFakeBone& bone = Make();
  // Fetched before the bone is destroyed, because the list that holds it goes with the component.
  // The piece itself survives, as only the component is destroyed and not its object.
  Engine::RigidBody* piece = bone.BonePieces[0].Get();
  bone.DoExplosion();
  Engine::Object::Destroy(&bone);
  // Runs past the moment of release, so a burst that outlived its bone would show up as a moving,
  // non-kinematic piece.
  w.StepSeconds(1.5);
  EXPECT_TRUE(piece->IsKinematic);
  EXPECT_EQ(piece->Velocity().Magnitude(), 0);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

}  // namespace
}  // namespace CharacterTests
