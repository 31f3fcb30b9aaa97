#include "ui/ParticlesHolder.h"

#include "platform/scene/TypeRegistry.h"

// PENDING(small-components): the effects.
Engine::ParticleSystem* ParticlesHolder::operator[](int) const {
  return nullptr;
}
bool ParticlesHolder::IsPlaying() const {
  return false;
}
void ParticlesHolder::Play() {}
void ParticlesHolder::Emit(int) {}
void ParticlesHolder::Stop(bool) {}

void ParticlesHolder::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<ParticlesHolder>("ParticlesHolder")
      .Field("Particles", &ParticlesHolder::Particles);
}
