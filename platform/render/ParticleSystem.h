#pragma once
// A CPU particle system: emits particles from a shape at a rate and in bursts, moves them under
// gravity and lets them age, fading their colour and size over their life. Graphics draw them
// (ParticleGraphic on interface canvases).
//
// One run lasts Duration seconds (and starts again when Looping). Stop() ends the emission and
// lets living particles finish; Stop(true) also clears them. Each system draws its own random
// numbers from a generator seeded by the engine's random source when the system is created, so a
// run with the same seed repeats exactly.
//
// Units are those of the space the system lives in: pixels on a screen-space canvas.

#include <span>
#include <vector>

#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/render/ValueRanges.h"
#include "platform/services/Random.h"

namespace Engine {

struct ParticleBurst {
  float Time = 0;  // seconds into the run
  int Count = 10;
};

// Where particles start and which way they fly. Cone, box and rectangle emit along the local up
// axis (+y); the sphere emits outwards from its centre.
struct ParticleShape {
  enum class Kind { Cone = 0, Sphere = 1, Box = 2, Rectangle = 3 };
  Kind Type = Kind::Cone;
  float Angle = 25;       // cone: degrees between the axis and the outermost direction
  float Radius = 1;       // cone: radius of its base disc (in the x-z plane); sphere: radius
  Vector3 Size{1, 1, 1};  // box: extents; rectangle: x and y extents (in the x-y plane)
};

enum class ParticleSpace {
  Local = 0,  // particles move with the system's object
  World = 1,  // particles stay where they were emitted
};

struct Particle {
  Vector3 Position;  // in the simulation space
  Vector3 Velocity;
  float Rotation = 0;  // degrees about z
  float RotationSpeed = 0;
  float StartSize = 1;
  Color StartColor;
  float Lifetime = 1;
  float Age = 0;

  float LifeShare() const { return Lifetime > 0 ? Age / Lifetime : 1; }  // 0 at birth, 1 at death
};

class ParticleSystem : public Component {
 public:
  // main
  float Duration = 5;  // seconds of one run
  bool Looping = true;
  bool PlayOnAwake = true;  // plays whenever the object becomes active
  int MaxParticles = 1000;
  ParticleSpace SimulationSpace = ParticleSpace::Local;
  bool UnscaledTime = false;
  // start values, picked per particle
  FloatRange StartLifetime{5, 5};  // seconds
  FloatRange StartSpeed{5, 5};     // units per second
  FloatRange StartSize{1, 1};      // units
  FloatRange StartRotation;        // degrees
  FloatRange RotationSpeed;        // degrees per second
  ColorRange StartColor;           // each particle picks a colour between the two
  Vector3 Gravity;                 // units per second squared, in the simulation space
  // emission
  float EmissionRate = 10;  // particles per second while the run lasts
  std::vector<ParticleBurst> Bursts;
  ParticleShape Shape;
  // over the life of a particle
  ColorRange ColorOverLifetime;  // multiplied into the start colour, from birth to death
  Curve SizeOverLifetime;        // multiplier of the start size over 0..1 of the life; no keys: 1

  void Play();
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles at once, whether the system plays or not.
  void Emit(int count);
  // Moves the system on by `deltaTime` seconds: ageing, movement and emission.
  void Simulate(float deltaTime);

  bool IsPlaying() const { return _playing; }    // from Play until Stop, or until a run ended and died out
  bool IsEmitting() const { return _emitting; }  // within a run and not stopped
  // Emitting or with living particles; with children, the same of any system below counts too.
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  std::span<const Particle> Particles() const { return _particles; }
  float Time() const { return _time; }  // seconds into the current run

  // A particle's colour and size as they are now.
  Color ColorOf(const Particle& particle) const;
  float SizeOf(const Particle& particle) const;

  static void RegisterType();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void EmitOne();
  void FireBursts(float from, float to);  // bursts in [from, to) of the run
  int EmittedBy(float runTime) const;     // particles the rate has made this far into a run
  void Reserve();

  RandomSource _random;
  std::vector<Particle> _particles;  // capacity MaxParticles, kept
  float _time = 0;
  bool _playing = false;
  bool _emitting = false;
};

}  // namespace Engine
