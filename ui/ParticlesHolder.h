#pragma once
// A list of particle effects treated as one (the celebration confetti is one). Only the listed
// effects count: their children are neither played, stopped nor asked whether they still live.

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/ParticleSystem.h"

class ParticlesHolder : public Engine::Component {
 public:
  std::vector<Engine::Ref<Engine::ParticleSystem>> Particles;  // editor-set

  int Length() const { return static_cast<int>(Particles.size()); }
  Engine::ParticleSystem* operator[](int index) const;
  bool IsPlaying() const;  // at least one effect still alive
  void Play();
  void Emit(int count);
  void Stop(bool clearParticles);  // with clearParticles the living particles go too

  static void RegisterType();
};
