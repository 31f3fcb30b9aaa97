#include "platform/rig/RigSystem.h"

#include <algorithm>

#include "platform/object/Lifecycle.h"
#include "platform/object/Node.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/RigConstraint.h"
#include "platform/rig/VirtualCamera.h"

namespace Engine {

namespace {

int DepthOf(const Node* node) {
  int depth = 0;
  for (; node && node->Parent(); node = node->Parent())
    ++depth;
  return depth;
}

template <class T>
void Erase(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

RigSystem::RigSystem(World& world) : _world(world) {
  world.AddFrameHook(FramePhase::Late, [this] { LateStep(_world.GetClock().DeltaTime()); });
}

RigSystem& RigSystem::Current() {
  return World::Current().GetExtension<RigSystem>();
}

RigSystem* RigSystem::Find() {
  return World::Exists() ? World::Current().FindExtension<RigSystem>() : nullptr;
}

void RigSystem::Add(RigConstraint& constraint) {
  _constraints.push_back({&constraint, 0});
  _constraintsDirty = true;
}

void RigSystem::Remove(RigConstraint& constraint) {
  std::erase_if(_constraints, [&](const Entry& e) { return e.Constraint == &constraint; });
}

void RigSystem::Add(VirtualCamera& camera) {
  _cameras.push_back(&camera);
}

void RigSystem::Remove(VirtualCamera& camera) {
  Erase(_cameras, camera);
}

void RigSystem::Add(CameraBrain& brain) {
  _brains.push_back(&brain);
}

void RigSystem::Remove(CameraBrain& brain) {
  Erase(_brains, brain);
}

void RigSystem::SortConstraints() {
  // Depths are taken here, at the first late phase after a join, when the fields are set.
  for (Entry& e : _constraints)
    e.Depth = DepthOf(e.Constraint->TopNode());
  // Stable: equal depths keep the order they were enabled in.
  std::stable_sort(_constraints.begin(), _constraints.end(),
                   [](const Entry& a, const Entry& b) { return a.Depth < b.Depth; });
  _constraintsDirty = false;
}

void RigSystem::LateStep(float deltaTime) {
  if (_constraintsDirty) SortConstraints();
  // Index loops: a step may enable or disable rig components (the lists change under us).
  for (size_t i = 0; i < _constraints.size(); ++i) {
    RigConstraint* constraint = _constraints[i].Constraint;
    Lifecycle::GuardCall([constraint] { constraint->Solve(); });
  }
  for (size_t i = 0; i < _brains.size(); ++i) {
    CameraBrain* brain = _brains[i];
    Lifecycle::GuardCall([brain, deltaTime] { brain->UpdateBrain(deltaTime); });
  }
}

}  // namespace Engine
