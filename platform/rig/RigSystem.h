#pragma once
// The rig work of one engine world, run in the frame loop's late phase (after every late step, so
// after animation, tweens and gameplay have moved the targets; gameplay reads the solved poses in
// the next frame):
//   1. constraints solve, those whose top node sits higher in the hierarchy first (a spine before
//      the neck on it, the neck before the head's aim), then in the order they were enabled
//   2. camera brains update their virtual cameras and place the main camera
// The world owns it (made on first use); components join while enabled.

#include <cstdint>
#include <vector>

#include "platform/loop/World.h"

namespace Engine {

class CameraBrain;
class Node;
class RigConstraint;
class VirtualCamera;

class RigSystem final : public WorldExtension {
 public:
  explicit RigSystem(World& world);

  // The current world's rig system, made now when there is none.
  static RigSystem& Current();
  // The current world's, or null when there is no world or no rig system yet (for leaving).
  static RigSystem* Find();

  void Add(RigConstraint& constraint);
  void Remove(RigConstraint& constraint);
  void Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);
  void Add(CameraBrain& brain);
  void Remove(CameraBrain& brain);

  // Enabled virtual cameras, in the order they were enabled (the last one enabled wins a tie of
  // priorities).
  const std::vector<VirtualCamera*>& Cameras() const { return _cameras; }

  // The late phase's work (see above): the loop calls it; tests and benchmarks may too.
  void LateStep(float deltaTime);

 private:
  struct Entry {
    RigConstraint* Constraint;
    int Depth;  // of its top node, taken at the first late phase after a join
  };
  void SortConstraints();

  World& _world;
  std::vector<Entry> _constraints;
  std::vector<VirtualCamera*> _cameras;
  std::vector<CameraBrain*> _brains;
  bool _constraintsDirty = false;
};

}  // namespace Engine
