#pragma once
// The fake bone that bursts when a crack fails. DoExplosion shakes the bone for a second, with the
// burst effect, its sound and a heavy haptic at once; when the second is up the pieces fly apart:
// each becomes a free dynamic body at the top level of the scene, pushed out from the bone's centre
// and set spinning about the world's forward axis. A bone bursts once; later calls do nothing.
//
// The burst's haptic is played here, so the crack controllers play none of their own for it.
// The pieces usually rest in the bone as kinematic bodies, so they follow the bone (and its shake)
// until they are let go.

#include <vector>

#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/physics/RigidBody.h"

class BrokeableFakeBone : public Engine::Component {
 public:
  static constexpr float PIECES_DELAY = 1;        // seconds of game time from the shake to the pieces' flight
  static constexpr float EXPLOSION_RADIUS = 1;    // metres: the push falls off to nothing there
  static constexpr float SHAKE_STRENGTH = 0.05f;  // metres
  static constexpr int SHAKE_VIBRATO = 20;
  static constexpr float SHAKE_RANDOMNESS = 90;  // degrees

  void DoExplosion();
  bool Exploded() const { return _exploded; }

  // editor-set
  std::vector<Engine::Ref<Engine::RigidBody>> BonePieces;
  float ExplosionForce = 10;   // newtons at the centre, over one physics step (a 0.05 kg piece: 4 m/s)
  float ExplosionTorque = 10;  // newton metres about the world's forward axis, over one physics step
  // Metres below the centre that the push acts from: 0 pushes straight out, more lifts the pieces.
  float ExplosionUpwardsModifier = 0;
  Engine::Ref<Engine::SceneObject> ExplosionFX;  // optional template, copied to the bone's position
  Engine::Ref<Engine::AudioClipAsset> ExplosionClip;

  static void RegisterType();

 private:
  void LetThePiecesFly();

  bool _exploded = false;
};
