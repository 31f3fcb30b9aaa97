#include "ui/ParticlesHolder.h"

#include "platform/assert/Assert.h"
#include "platform/scene/TypeRegistry.h"

Engine::ParticleSystem* ParticlesHolder::operator[](int index) const {
  KEL_ASSERT(index >= 0 && index < Length(), "particle effect index out of range");
  return Particles[static_cast<size_t>(index)].Get();
}

// Children are left out on purpose: an effect with sub-effects counts as finished once its own
// particles are gone, so the confetti's root can be switched off without waiting for trails.
bool ParticlesHolder::IsPlaying() const {
  for (const auto& effect : Particles) {
    if (effect && effect->IsAlive(false)) return true;
  }
  return false;
}

void ParticlesHolder::Play() {
  for (const auto& effect : Particles) {
    if (effect) effect->Play();
  }
}

void ParticlesHolder::Emit(int count) {
  for (const auto& effect : Particles) {
    if (effect) effect->Emit(count);
  }
}

void ParticlesHolder::Stop(bool clearParticles) {
  for (const auto& effect : Particles) {
    if (effect) effect->Stop(clearParticles);
  }
}

void ParticlesHolder::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<ParticlesHolder>("ParticlesHolder")
      .Field("Particles", &ParticlesHolder::Particles);
}
