/*
 * Runs particles held in one vector. Update passes the chosen clock's step to Simulate, which ages
 * and moves the living, drops the dead and then emits new ones from bursts and the rate. _emitting
 * says that the run still adds particles, _playing that the system has neither been stopped nor
 * died out, and _time is the position within the current run. New particles go through Emit, which
 * holds the count to MaxParticles; colour and size are worked out from a particle's age when asked
 * for.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

namespace {

constexpr int MAX_PARTICLES_LIMIT = 100000;  // beyond this a typo, not a design

// Draws points in the enclosing cube until one lies in the ball, which keeps the density even.
// About half of the draws succeed.
Vector3 InsideUnitSphere(RandomSource& random) {
  for (;;) {
    const Vector3 p{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1) return p;
  }
}

struct Spawn {
  Vector3 Position, Direction;
};

Spawn SampleShape(const ParticleShape& shape, RandomSource& random) {
  switch (shape.Type) {
    case ParticleShape::Kind::Cone: {
      // The same point of the unit disc places the particle on the base and tilts its direction, so
      // particles from the rim fly out at the full angle.
      const Vector2 u = random.InsideUnitCircle();
      // With an angle of 30 degrees, a rim point (1, 0) gets tilt 0.5 and up 0.866, so the
      // direction (0.5, 0.866, 0) leans 30 degrees and has length 1. The centre goes straight up.
      // The fmax keeps rounding from putting a negative number under the root.
      const float tilt = std::sin(shape.Angle * Mathf::DEG_TO_RAD);
      const float up = std::sqrt(std::fmax(0.0f, 1 - u.SqrMagnitude() * tilt * tilt));
      return {{u.x * shape.Radius, 0, u.y * shape.Radius}, Vector3(u.x * tilt, up, u.y * tilt)};
    }
    case ParticleShape::Kind::Sphere: {
      Vector3 p = InsideUnitSphere(random);
      // A point this close to the centre has no usable direction, so up stands in for it.
      if (p.SqrMagnitude() < 1e-8f) p = Vector3::Up();
      return {p * shape.Radius, p.Normalized()};
    }
    case ParticleShape::Kind::Box:
      return {{random.Range(-0.5f, 0.5f) * shape.Size.x, random.Range(-0.5f, 0.5f) * shape.Size.y,
               random.Range(-0.5f, 0.5f) * shape.Size.z},
              Vector3::Up()};
    case ParticleShape::Kind::Rectangle:
      return {{random.Range(-0.5f, 0.5f) * shape.Size.x, random.Range(-0.5f, 0.5f) * shape.Size.y, 0},
              Vector3::Up()};
  }
  return {{}, Vector3::Up()};
}

}  // namespace

void ParticleSystem::Awake() {
  // Each system draws from its own generator, seeded once from the shared one.
  _random.Seed(Random::Source().NextU32());
  Reserve();
}

void ParticleSystem::Reserve() {
  // Writes the clamped value back to the field, so a negative or huge setting is corrected here.
  // Reserving up front means that adding particles does not reallocate.
  MaxParticles = std::clamp(MaxParticles, 0, MAX_PARTICLES_LIMIT);
  if (_particles.capacity() < static_cast<size_t>(MaxParticles))
    _particles.reserve(static_cast<size_t>(MaxParticles));
}

void ParticleSystem::OnEnable() {
  if (PlayOnAwake) Play();
}

void ParticleSystem::Play() {
  Reserve();
  // Calling this during a run lets the run go on; only a run that has stopped or ended starts
  // again at 0. Living particles stay either way.
  if (!_emitting) {
    _time = 0;
  }
  _playing = true;
  _emitting = true;
}

// Without `clear` the living particles go on ageing and moving in Simulate until they die.
void ParticleSystem::Stop(bool clear) {
  _emitting = false;
  _playing = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  _particles.clear();
}

namespace {

// Whether any system below `node` (at any depth) is alive on its own.
bool AnyAliveBelow(const Node& node) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const SceneObject& child = node.GetChild(i).GetSceneObject();
    // Asks for the system's own state only, as the recursion below already visits its descendants.
    if (const auto* system = child.GetComponent<ParticleSystem>(); system && system->IsAlive(false))
      return true;
    if (AnyAliveBelow(child.GetNode())) return true;
  }
  return false;
}

}  // namespace

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (_emitting || !_particles.empty()) return true;
  return withChildren && AnyAliveBelow(GetNode());
}

void ParticleSystem::Emit(int count) {
  Reserve();
  // Particles over the limit are dropped, not held back for later. This works on a stopped system
  // too, and a count of zero or less does nothing.
  for (int i = 0; i < count && ParticleCount() < MaxParticles; ++i)
    EmitOne();
}

void ParticleSystem::EmitOne() {
  const Spawn spawn = SampleShape(Shape, _random);
  Particle p;
  const Vector3 velocity = spawn.Direction * StartSpeed.Pick(_random);
  // World particles are placed through the node once, at birth, so moving the node later does not
  // carry them along. Local ones keep coordinates relative to the node.
  if (SimulationSpace == ParticleSpace::World) {
    const Node& node = GetNode();
    p.Position = node.TransformPoint(spawn.Position);
    p.Velocity = node.TransformDirection(velocity);
  } else {
    p.Position = spawn.Position;
    p.Velocity = velocity;
  }
  p.Lifetime = StartLifetime.Pick(_random);
  p.StartSize = StartSize.Pick(_random);
  p.Rotation = StartRotation.Pick(_random);
  p.RotationSpeed = RotationSpeed.Pick(_random);
  p.StartColor = StartColor.Lerp(_random.Value());
  _particles.push_back(p);
}

void ParticleSystem::FireBursts(float from, float to) {
  for (const ParticleBurst& burst : Bursts) {
    // The start counts and the end does not, so a burst at 0.5 fires once when one step ends at
    // 0.5 and the next begins there. A burst timed at the run's end or later does not fire.
    if (burst.Time >= from && burst.Time < to) Emit(burst.Count);
  }
}

int ParticleSystem::EmittedBy(float runTime) const {
  constexpr float ROUNDING = 1e-4f;  // the run's time is a sum of steps
  // At 10 per second, a time that summed to 0.2999999 instead of 0.3 still counts 3 particles. A
  // negative rate counts as none.
  return static_cast<int>(std::floor(std::fmax(0.0f, EmissionRate) * runTime + ROUNDING));
}

void ParticleSystem::Simulate(float deltaTime) {
  if (deltaTime < 0) deltaTime = 0;
  // Ageing first, so a particle born in this step starts at age 0.
  size_t kept = 0;
  // Survivors move to the front in place: `kept` never passes the particle being read, so nothing
  // unread is overwritten, and their order is kept.
  for (Particle& p : _particles) {
    p.Age += deltaTime;
    if (p.Age >= p.Lifetime) continue;
    // Velocity changes before position, so the new speed already applies to this step. Gravity
    // acts in the space the particle is kept in.
    p.Velocity += Gravity * deltaTime;
    p.Position += p.Velocity * deltaTime;
    p.Rotation += p.RotationSpeed * deltaTime;
    _particles[kept++] = p;
  }
  _particles.resize(kept);

  if (_emitting && deltaTime > 0) {
    // The lower bound lets a looping run of zero length still use up the step; otherwise the loop
    // would not end.
    const float duration = std::fmax(Duration, 0.0001f);
    float from = _time;
    float remaining = deltaTime;
    // A long step may cross the end of the run (or several runs when looping).
    while (remaining > 0 && _emitting) {
      // With a duration of 1, a run at 0.9 and a step of 0.25, the first pass covers 0.9 to 1. A
      // looping system then covers 0 to 0.15 of the next run; otherwise the rest is discarded.
      const bool endsRun = remaining >= duration - from;
      const float step = endsRun ? duration - from : remaining;
      // Uses the duration itself at the end, so rounding in the sum cannot lose the last particle.
      const float to = endsRun ? duration : from + step;
      FireBursts(from, to);
      // Counted from the run's start rather than summed per step, so that rounding never loses a
      // particle: a run of 1 s at 10 per second emits exactly 10.
      Emit(EmittedBy(to) - EmittedBy(from));
      remaining -= step;
      from = endsRun ? 0 : from + step;
      if (endsRun && !Looping) {
        from = duration;
        _emitting = false;
      }
    }
    _time = from;
  }
  // Waits for the last particle, so _playing outlasts _emitting when a run ends by itself.
  if (_playing && !_emitting && _particles.empty()) _playing = false;  // the run ended and died out
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
  // The lifetime gradient multiplies the colour picked at birth, so it tints and fades that
  // colour.
  return particle.StartColor * ColorOverLifetime.Lerp(particle.LifeShare());
}

float ParticleSystem::SizeOf(const Particle& particle) const {
  // A curve without keys means a constant size, not zero.
  const float factor = SizeOverLifetime.Keys.empty() ? 1 : SizeOverLifetime.Evaluate(particle.LifeShare());
  return particle.StartSize * factor;
}

void ParticleSystem::Update() {
  Simulate(UnscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime());
}

void ParticleSystem::RegisterType() {
  auto& r = TypeRegistry::Instance();
  r.Record<ParticleBurst>("ParticleBurst")
      .Field("Time", &ParticleBurst::Time)
      .Field("Count", &ParticleBurst::Count);
  r.Enum<ParticleShape::Kind>("ParticleShape.Kind",
                              {{"Cone", 0}, {"Sphere", 1}, {"Box", 2}, {"Rectangle", 3}});
  r.Record<ParticleShape>("ParticleShape")
      .Field("Type", &ParticleShape::Type)
      .Field("Angle", &ParticleShape::Angle)
      .Field("Radius", &ParticleShape::Radius)
      .Field("Size", &ParticleShape::Size);
  r.Enum<ParticleSpace>("ParticleSpace", {{"Local", 0}, {"World", 1}});
  // The records and enums used by these fields are registered above, ahead of the component.
  r.Component<ParticleSystem>("ParticleSystem")
      .Field("Duration", &ParticleSystem::Duration)
      .Field("Looping", &ParticleSystem::Looping)
      .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
      .Field("MaxParticles", &ParticleSystem::MaxParticles)
      .Field("SimulationSpace", &ParticleSystem::SimulationSpace)
      .Field("UnscaledTime", &ParticleSystem::UnscaledTime)
      .Field("StartLifetime", &ParticleSystem::StartLifetime)
      .Field("StartSpeed", &ParticleSystem::StartSpeed)
      .Field("StartSize", &ParticleSystem::StartSize)
      .Field("StartRotation", &ParticleSystem::StartRotation)
      .Field("RotationSpeed", &ParticleSystem::RotationSpeed)
      .Field("StartColor", &ParticleSystem::StartColor)
      .Field("Gravity", &ParticleSystem::Gravity)
      .Field("EmissionRate", &ParticleSystem::EmissionRate)
      .Field("Bursts", &ParticleSystem::Bursts)
      .Field("Shape", &ParticleSystem::Shape)
      .Field("ColorOverLifetime", &ParticleSystem::ColorOverLifetime)
      .Field("SizeOverLifetime", &ParticleSystem::SizeOverLifetime);
}

}  // namespace Engine
