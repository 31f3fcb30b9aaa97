#include "ui/ParticlesHolder.h"

#include "platform/scene/TypeRegistry.h"

Engine::ParticleSystem* ParticlesHolder::operator[](int index) const {
  if (index < 0 || index >= Length()) return nullptr;
  return Particles[static_cast<size_t>(index)].Get();
}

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
