/*
 * Bursts a fake bone in two stages. The first runs at once: a latch, a trace record, the effect, a
 * shake, the sound and the haptic. The second is queued for PIECES_DELAY seconds later and hands
 * the piece bodies over to the physics simulation. The latch is set before anything else, so a
 * bone queues its second stage once at most.
 */
#include "gameplay/BrokeableFakeBone.h"

#include "core/DelayManager.h"
#include "core/KelTemplate.h"
#include "platform/loop/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "platform/tween/Tweens.h"
#include "services/AudioModule.h"

void BrokeableFakeBone::DoExplosion() {
  if (_exploded) return;
  _exploded = true;
  const std::string& name = GetSceneObject().Name();
  Engine::World::Current().GetTrace().Write("explosion", {{"bone", name}});

  Engine::Node& bone = GetNode();
  if (ExplosionFX) {
    Engine::SceneObject* effect = Engine::Instantiate(*ExplosionFX);
    if (effect) effect->GetNode().SetPosition(bone.Position());
  }
  // The shake lasts as long as the wait below, so the pieces leave as it ends.
  Engine::Tweens::DOShakePosition(bone, PIECES_DELAY, SHAKE_STRENGTH, SHAKE_VIBRATO, SHAKE_RANDOMNESS, false,
                                  true);
  // The delayed call holds a Ref and tests it, because the bone may be destroyed during the wait.
  Engine::Ref<BrokeableFakeBone> self(this);
  KelTemplateNamespace::DelayManager::WaitAndInvoke(
      [self] {
        if (self) self->LetThePiecesFly();
      },
      PIECES_DELAY);

  if (!ExplosionClip)
    Engine::Log::Error("BrokeableFakeBone '" + name + "' has no ExplosionClip; it bursts silently");
  if (KelTemplateNamespace::AudioModule* audio = KelTemplateNamespace::KelTemplate::Audio())
    audio->Play2DClip(ExplosionClip.Get(), false, 1);
  Engine::Haptics::Current().Play(Engine::HapticKind::HeavyImpact);
}

void BrokeableFakeBone::LetThePiecesFly() {
  if (BonePieces.empty())
    Engine::Log::Error("BrokeableFakeBone '" + GetSceneObject().Name() + "' has no BonePieces");
  // Free of the bone, so the neck's moves after the burst do not drag the pieces along; dynamic and
  // taken into the simulation now, so the push below reaches them in the next physics step.
  for (const Engine::Ref<Engine::RigidBody>& piece : BonePieces) {
    // An empty slot in the list is skipped, here and in the push below.
    if (!piece) continue;
    piece->GetNode().MoveToTopLevel(true);
    piece->IsKinematic = false;
  }
  // The sync stands between two passes: the pieces are all detached and dynamic before the first
  // is pushed, and the simulation knows their moved nodes when the forces are worked out.
  Engine::PhysicsWorld::Current().SyncTransforms();
  const Engine::Vector3 centre = GetNode().Position();
  for (const Engine::Ref<Engine::RigidBody>& piece : BonePieces) {
    if (!piece) continue;
    piece->AddExplosionForce(ExplosionForce, centre, EXPLOSION_RADIUS, ExplosionUpwardsModifier);
    piece->AddTorque(Engine::Vector3::Forward() * ExplosionTorque);
  }
}

void BrokeableFakeBone::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<BrokeableFakeBone>("BrokeableFakeBone")
      .Field("BonePieces", &BrokeableFakeBone::BonePieces)
      .Field("ExplosionForce", &BrokeableFakeBone::ExplosionForce)
      .Field("ExplosionTorque", &BrokeableFakeBone::ExplosionTorque)
      .Field("ExplosionUpwardsModifier", &BrokeableFakeBone::ExplosionUpwardsModifier)
      .Field("ExplosionFX", &BrokeableFakeBone::ExplosionFX)
      .Field("ExplosionClip", &BrokeableFakeBone::ExplosionClip);
}
