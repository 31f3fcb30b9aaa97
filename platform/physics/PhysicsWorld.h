#pragma once
// The physics of one engine world: Bullet's rigid-body world behind engine types. The engine world
// owns it (made on first use); the frame loop's fixed-step phase runs Simulate once for each step
// the clock owes (Clock::FixedDeltaTime, 50 Hz unless set). Same frames, same results: nothing here
// reads the OS clock, and bodies, pairs and events are handled in the order they joined the world.
//
// A step, in order:
//   1. the scene to the simulation: colliders and bodies that joined or changed are (re)built,
//      kinematic bodies, static colliders and triggers take their nodes' poses
//   2. Bullet's step
//   3. contacts: exits of colliders that left, then enter / stay / exit pair by pair, to every enabled
//      ICollisionHandler / ITriggerHandler component of both objects (and of their bodies' objects)
//   4. dynamic bodies that moved write their poses to their nodes
//
// Which pairs meet: solid colliders when one of them has a dynamic body; a trigger and a collider
// when either has a body (kinematic counts); and only when the layer matrix lets their layers meet
// (a body's colliders take the layer of the body's object).

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/World.h"
#include "platform/math/Vector3.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/Collision.h"

namespace Engine {

class Collider;
class RigidBody;
struct PhysicsScene;

struct RaycastHit {
  Collider* HitCollider = nullptr;
  RigidBody* Body = nullptr;  // the body the collider belongs to, if any
  Vector3 Point;              // world
  Vector3 Normal;             // world, unit, facing the ray
  float Distance = 0;         // metres from the origin along the ray
};

class PhysicsWorld final : public WorldExtension {
 public:
  static constexpr int ALL_LAYERS = -1;
  static constexpr float CONTACT_OFFSET = 0.01f;  // metres: shapes closer than this touch
  static constexpr float SLEEP_THRESHOLD = 0.1f;  // metres (and radians) per second

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current engine world's physics, made now when there is none.
  static PhysicsWorld& Current();

  // settings
  Vector3 Gravity() const { return _gravity; }  // metres per second squared; (0, -9.81, 0)
  void SetGravity(Vector3 gravity);
  // The layer matrix: every pair of layers meets unless told otherwise. Out-of-range layers are logged.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // One step of `seconds` (see above). The loop calls it; tests and benchmarks may too.
  void Simulate(float seconds);
  // Step 1 alone: the simulation takes the scene's changes now. Rays do this first.
  void SyncTransforms();

  // The nearest collider that the ray meets within maxDistance, on a layer in layerMask (bit n:
  // layer n). Triggers count unless hitTriggers is false. Direction need not be unit length.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = ALL_LAYERS,
               bool hitTriggers = true);

  int BodyCount() const { return static_cast<int>(_bodies.size()); }
  int ColliderCount() const { return static_cast<int>(_colliders.size()); }

 private:
  friend class Collider;
  friend class RigidBody;

  // A touching pair of colliders, A the one that joined first.
  struct ContactPair {
    uint64_t Key = 0;  // A's serial, then B's
    Collider* A = nullptr;
    Collider* B = nullptr;
    bool Trigger = false;
    int FirstPoint = 0;  // in _points, points with normals towards A
    int PointCount = 0;
    bool Lost = false;  // a collider left the world: its exit waits in _lost
  };
  enum class Phase { Enter, Stay, Exit };
  // A pair that ended because a collider left the world: what the survivors are told.
  struct LostPair {
    struct Side {
      Ref<Collider> Shape;
      Ref<SceneObject> Object;
      Ref<RigidBody> Body;
      std::string Tag;
    };
    Side Sides[2];
    bool Trigger = false;
  };

  // membership, called by the components
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);

  // step 1
  void ResolveAttachments();
  RigidBody* FindBody(const Collider& collider) const;
  void SyncCollider(Collider& collider);
  void RebuildColliderShape(Collider& collider);
  void PlaceOwnObject(Collider& collider);
  void SyncBody(RigidBody& body);
  void RebuildBody(RigidBody& body);
  void ReaddEverything();
  // step 3
  void GatherTouchingPairs();
  void DeliverContactEvents();
  void DeliverLostPairs();
  void Deliver(Phase phase, const ContactPair& pair, bool toA);
  void Notify(SceneObject* target, Phase phase, bool trigger, const Collision& collision);
  void ForgetPairsOf(const Collider& collider);
  // step 4
  void WriteBack();

  World& _world;
  std::unique_ptr<PhysicsScene> _scene;  // the Bullet objects
  Vector3 _gravity{0, -9.81f, 0};
  uint32_t _layerMasks[SceneObject::LAYER_COUNT];  // bit b of entry a: layers a and b meet
  std::vector<Collider*> _colliders;               // in the order they joined
  std::vector<RigidBody*> _bodies;
  uint32_t _nextSerial = 1;
  bool _attachmentsDirty = false;
  bool _filterDirty = false;
  // contacts: the pairs touching after the last step, sorted by key, and the scratch of a step
  std::vector<ContactPair> _contacts, _nextContacts;
  std::vector<ContactPoint> _points, _nextPoints, _flipped;
  struct TouchPoint {
    uint64_t Key;
    Collider* A;
    Collider* B;
    ContactPoint Point;  // normal towards A
    uint32_t Order;      // gathering order, which breaks ties in the sort
    bool Dormant;        // both sides sleep: the pair carries on as it was
  };
  std::vector<TouchPoint> _touching;
  struct PendingEvent {
    Phase EventPhase;
    int Pair;  // index in _contacts (enter, stay) or in _ended (exit)
  };
  std::vector<PendingEvent> _events;
  std::vector<ContactPair> _ended;
  std::vector<LostPair> _lost, _delivering;
};

}  // namespace Engine
