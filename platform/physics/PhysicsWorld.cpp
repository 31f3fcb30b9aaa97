/*
 * Runs the fixed physics steps on a Bullet world and tells components about contacts. Each step
 * copies scene changes into Bullet, advances it, compares the touching collider pairs with those
 * of the last step, moves the nodes of dynamic bodies and then calls handlers, which therefore see
 * a finished step. Joining components are merely listed and flagged; the next sync, which a
 * raycast also runs, builds their shapes and adds them. Pairs broken up by a removal or a change
 * of body travel through a separate list of lost pairs, so that their exits are still reported.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "bullet/PhysicsState.h"
#include "platform/object/Lifecycle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

constexpr float MAXIMUM_RAY_LENGTH = 1e5f;   // metres; an endless ray stops here
constexpr float LARGEST_BOX_MARGIN = 0.04f;  // Bullet's own default, for shapes of a metre or more
constexpr float LARGEST_HULL_MARGIN = PhysicsWorld::CONTACT_OFFSET;  // a hull grows by its margin

// There is no null check: PlaceOwnObject and RebuildBody set the user pointer before they add an
// object to the world, and any new way of adding objects must do the same.
const ProxyOwner& OwnerOf(const btCollisionObject* object) {
  return *static_cast<const ProxyOwner*>(object->getUserPointer());
}

// The collider behind a point of contact or a ray hit: a compound's child index picks a body's.
Collider* ColliderOf(const ProxyOwner& owner, int childIndex) {
  // A collider with an object of its own is named directly. For a body, index 2 means the third
  // entry of Children, which RebuildBody fills in the order of the compound's child shapes.
  if (owner.Single) return owner.Single;
  if (!owner.Children || owner.Children->empty()) return nullptr;
  // Bullet uses -1 where no child index applies; it is taken as the first child.
  const auto index = static_cast<size_t>(std::max(childIndex, 0));
  return index < owner.Children->size() ? (*owner.Children)[index] : nullptr;
}

// Row a, bit b. IgnoreLayerCollision writes both directions, so the order of the two layers does
// not matter.
bool LayersMeet(const uint32_t* layerMasks, int a, int b) {
  return ((layerMasks[a] >> b) & 1u) != 0;
}

// Decides, for each pair of objects whose bounds start to overlap, whether Bullet looks closer.
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const uint32_t* layerMasks) : _layerMasks(layerMasks) {}

  // The answer rests on layer, attachment, trigger state and whether a side is dynamic or empty.
  // Bullet keeps it for as long as the bounds overlap, so a change to one of these has to take the
  // object out of the world and add it again.
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const ProxyOwner& a = OwnerOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ProxyOwner& b = OwnerOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a.Empty || b.Empty || !LayersMeet(_layerMasks, a.Layer, b.Layer)) return false;
    if (a.Attached && a.Attached == b.Attached) return false;  // parts of one body
    // A trigger pair needs a body on at least one side, and a kinematic one will do. A solid pair
    // needs a dynamic side, so a kinematic body resting against a static collider or another
    // kinematic body makes no contact.
    if (a.Trigger || b.Trigger) return a.Attached || b.Attached;
    return a.Dynamic || b.Dynamic;
  }

 private:
  // Points at the world's own mask array, so new pairs are judged by the current masks without
  // copying them here.
  const uint32_t* _layerMasks;
};

// The nearest hit that passes the layer mask and the trigger choice.
class NearestHit final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  NearestHit(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers)
      : ClosestRayResultCallback(from, to),
        _layerMask(static_cast<uint32_t>(layerMask)),
        _hitTriggers(hitTriggers) {}

  // Returning the closest fraction unchanged rejects a hit without shortening the ray, so objects
  // behind a filtered collider can still be found.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound, Bullet passes the child's index in m_triangleIndex; a plain shape has no
    // such info and takes 0.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
    Collider* collider = ColliderOf(OwnerOf(result.m_collisionObject), child);
    if (!collider || (collider->IsTrigger && !_hitTriggers)) return m_closestHitFraction;
    if (((_layerMask >> collider->GetSceneObject().Layer()) & 1u) == 0) return m_closestHitFraction;
    // Bullet passes on hits nearer than the closest one so far, so the last collider accepted is
    // the nearest.
    Hit = collider;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  Collider* Hit = nullptr;

 private:
  uint32_t _layerMask;
  bool _hitTriggers;
};

Vector3 Abs(Vector3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxComponent(Vector3 v) {
  return std::max({v.x, v.y, v.z});
}

// The pose of a collider's shape: its node's, moved by the centre in the node's scaled frame.
btTransform ShapePose(const Collider& collider) {
  const Node& node = collider.GetNode();
  // The node's lossy scale applies to the offset before its rotation: a centre of (1, 0, 0) under
  // a scale of (2, 1, 1) puts the shape 2 units along the node's own x axis.
  const Vector3 centre = Vector3::Scale(collider.Center, node.LossyScale());
  return ToBullet(node.Position() + node.Rotation() * centre, node.Rotation());
}

// A contact bounces by its bouncier side, so a ball bounces off a wall, which has no bounciness of
// its own (Bullet's default multiplies the two). The rule is process-wide; every world here keeps it.
btScalar CombinedBounciness(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getRestitution(), b->getRestitution());
}

}  // namespace

// The Bullet world and what it needs, in the order they must be made.
struct PhysicsScene {
  // The callback is set in the body because by then Filter, which is declared after the
  // broadphase, has been constructed.
  explicit PhysicsScene(const uint32_t* layerMasks) : Filter(layerMasks) {
    Broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&Filter);
    gCalculateCombinedRestitutionCallback = &CombinedBounciness;
    // Contacts that close more slowly than this do not bounce, which lets bodies come to rest.
    Dynamics.getSolverInfo().m_restitutionVelocityThreshold = RigidBody::RESTING_SPEED;
  }
  btDefaultCollisionConfiguration Configuration;
  btCollisionDispatcher Dispatcher{&Configuration};
  btDbvtBroadphase Broadphase;
  btSequentialImpulseConstraintSolver Solver;
  // Keeps pointers to the four members above, so it must be declared after them and is destroyed
  // before them.
  btDiscreteDynamicsWorld Dynamics{&Dispatcher, &Broadphase, &Solver, &Configuration};
  PairFilter Filter;
  // Shapes replaced during a sync; a body's compound may point at one until the body is rebuilt.
  std::vector<std::unique_ptr<btCollisionShape>> Retired;
};

PhysicsWorld::PhysicsWorld(World& world) : _world(world) {
  // All bits set: every pair of layers meets until IgnoreLayerCollision clears its bits.
  std::fill(std::begin(_layerMasks), std::end(_layerMasks), ~0u);
  // The filter inside keeps a pointer to _layerMasks, so this object must stay at its address
  // while the scene exists.
  _scene = std::make_unique<PhysicsScene>(_layerMasks);
  _scene->Dynamics.setGravity(ToBullet(_gravity));
  // Sleeping bodies and still colliders keep their bounds; PlaceOwnObject renews a moved one's.
  _scene->Dynamics.setForceUpdateAllAabbs(false);
  // A frame may hold no step, one or several, as the clock counts them; each one is a complete
  // Simulate with its own contact events.
  world.AddFrameHook(FramePhase::FixedStep, [this] {
    const Clock& clock = _world.GetClock();
    for (int i = 0; i < clock.FixedStepsThisFrame(); ++i)
      Simulate(clock.FixedDeltaTime());
  });
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the world goes; any still here let go of it now.
  for (Collider* c : _colliders) {
    // The Bullet objects belong to the components' state, not to this world, so they are taken out
    // before the Bullet world is destroyed, and the components' pointers to this world are
    // cleared.
    if (c->_state->InWorld) _scene->Dynamics.removeCollisionObject(c->_state->Object.get());
    c->_state->InWorld = false;
    c->_world = nullptr;
    c->_body = nullptr;
  }
  for (RigidBody* b : _bodies) {
    if (b->_state->InWorld) _scene->Dynamics.removeRigidBody(b->_state->Body.get());
    b->_state->InWorld = false;
    b->_world = nullptr;
  }
}

PhysicsWorld& PhysicsWorld::Current() {
  return World::Current().GetExtension<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
  _gravity = gravity;
  // Bullet leaves out bodies flagged BT_DISABLE_WORLD_GRAVITY, which RebuildBody sets for bodies
  // without UseGravity.
  _scene->Dynamics.setGravity(ToBullet(gravity));
}

// Ignoring layers 3 and 5 clears bit 5 in mask 3 and bit 3 in mask 5. Layers out of range are
// logged and change nothing.
void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  const auto valid = [](int layer) { return layer >= 0 && layer < SceneObject::LAYER_COUNT; };
  if (!valid(layerA) || !valid(layerB)) {
    Log::Error("IgnoreLayerCollision: layers " + std::to_string(layerA) + " and " + std::to_string(layerB) +
               " must lie in 0 to " + std::to_string(SceneObject::LAYER_COUNT - 1));
    return;
  }
  const auto set = [ignore](uint32_t& mask, int bit) {
    mask = ignore ? mask & ~(1u << bit) : mask | (1u << bit);
  };
  set(_layerMasks[layerA], layerB);
  set(_layerMasks[layerB], layerA);
  // Pairs that already overlap keep the filter's old answer until the next sync has added
  // everything again.
  _filterDirty = true;
}

// A layer out of range gives false, that is, not ignored, without a message.
bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerB < 0 || layerA >= SceneObject::LAYER_COUNT || layerB >= SceneObject::LAYER_COUNT)
    return false;
  return !LayersMeet(_layerMasks, layerA, layerB);
}

// ---- membership

void PhysicsWorld::AddCollider(Collider& collider) {
  collider._world = this;
  // A collider that leaves and joins again gets a new serial, so its new contacts have other keys
  // than its old ones and cannot be mistaken for their continuation.
  collider._serial = _nextSerial++;
  _colliders.push_back(&collider);
  // Nothing reaches Bullet yet: the next sync finds the collider's body, builds its shape and
  // places it.
  _attachmentsDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  // Comes first because the lost pairs record the collider's body, which is cleared below.
  ForgetPairsOf(collider);
  ColliderState& s = *collider._state;
  if (s.InWorld) _scene->Dynamics.removeCollisionObject(s.Object.get());
  s.InWorld = false;
  RigidBody* body = collider._body;
  collider._body = nullptr;
  collider._world = nullptr;
  // Must precede RebuildBody, which collects a body's parts by walking this list.
  std::erase(_colliders, &collider);
  // The body's compound must not keep the shape: the collider may be freed before the next step.
  if (body && std::ranges::find(body->_state->Children, &collider) != body->_state->Children.end())
    RebuildBody(*body);
}

void PhysicsWorld::AddBody(RigidBody& body) {
  body._world = this;
  _bodies.push_back(&body);
  BodyState& s = *body._state;
  // Makes the next SyncBody call RebuildBody, which is what adds the body to Bullet's world.
  s.Dirty = true;
  const btTransform pose = ToBullet(body.GetNode().Position(), body.GetNode().Rotation());
  s.Body->setWorldTransform(pose);
  s.Body->setInterpolationWorldTransform(pose);
  // Colliders on this node or below it may have been static or part of a body further up; the next
  // sync decides again.
  _attachmentsDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  for (Collider* c : _colliders) {
    if (c->_body != &body) continue;
    // Done while the collider still points at the body, so that the exit can name it and reach its
    // object.
    ForgetPairsOf(*c);
    c->_body = nullptr;
  }
  BodyState& s = *body._state;
  if (s.InWorld) _scene->Dynamics.removeRigidBody(s.Body.get());
  s.InWorld = false;
  s.Children.clear();
  // The Bullet body has to leave the compound before the next line frees it.
  s.Body->setCollisionShape(&s.Empty);
  s.Compound.reset();
  s.Dirty = true;
  body._world = nullptr;
  std::erase(_bodies, &body);
  // Colliders that lose their body become static at the next sync, or join a body higher up.
  _attachmentsDirty = true;
}

// ---- step 1: the scene to the simulation

void PhysicsWorld::SyncTransforms() {
  // The order matters. Refiltering flags objects for the passes below; attachments decide whether
  // a collider needs its own object; colliders must have their current shapes before RebuildBody
  // puts these into compounds.
  if (_filterDirty) ReaddEverything();
  if (_attachmentsDirty) ResolveAttachments();
  for (Collider* c : _colliders)
    SyncCollider(*c);
  for (RigidBody* b : _bodies)
    SyncBody(*b);
  // By now each body that pointed at a replaced shape has been rebuilt, so the old shapes can be
  // freed.
  _scene->Retired.clear();
}

// Walks from the collider's own node to the root and takes the first body that belongs to this
// world. A body that has not joined is passed over, so the collider attaches to the next one above
// it.
RigidBody* PhysicsWorld::FindBody(const Collider& collider) const {
  for (const Node* n = &collider.GetNode(); n; n = n->Parent()) {
    const SceneObject& object = n->GetSceneObject();
    for (int i = 0; i < object.ComponentCount(); ++i) {
      auto* body = dynamic_cast<RigidBody*>(&object.GetComponentAt(i));
      if (body && body->_world == this) return body;
    }
  }
  return nullptr;
}

void PhysicsWorld::ResolveAttachments() {
  _attachmentsDirty = false;
  for (Collider* c : _colliders) {
    RigidBody* body = FindBody(*c);
    if (body == c->_body) continue;
    // What the collider is part of changes, and so do the pairs it can be in.
    ForgetPairsOf(*c);
    // Both bodies are rebuilt: the old one must drop the shape from its compound and the new one
    // must take it in.
    if (c->_body) c->_body->_state->Dirty = true;
    if (body) body->_state->Dirty = true;
    c->_body = body;
  }
}

// Compares the collider's fields and its node's scale with the copies kept at the last build. The
// centre counts too, although it does not alter the Bullet shape, because it shifts the shape's
// place in a body's compound or in the world.
void PhysicsWorld::SyncCollider(Collider& collider) {
  ColliderState& s = *collider._state;
  const ShapeDesc d = collider.Shape();
  const bool same = s.Built && d.Kind == s.Kind && d.Size == s.Size && d.Radius == s.Radius &&
                    d.Height == s.Height && d.Direction == s.Direction &&
                    std::ranges::equal(d.Points, s.Points) && collider.GetNode().LossyScale() == s.Scale &&
                    collider.Center == s.Center && collider.IsTrigger == s.Trigger;
  if (!same) {
    if (s.Built && collider.IsTrigger != s.Trigger) ForgetPairsOf(collider);  // a touch is not an overlap
    RebuildColliderShape(collider);
    if (collider._body) collider._body->_state->Dirty = true;
  }
  // Static colliders and triggers have a Bullet object of their own. A solid collider on a body
  // lives in the body's compound instead, so an object left from its static days is taken out
  // below.
  const bool ownObject = s.Shape && (!collider._body || s.Trigger);
  if (ownObject) {
    PlaceOwnObject(collider);
  } else if (s.InWorld) {
    _scene->Dynamics.removeCollisionObject(s.Object.get());
    s.InWorld = false;
  }
}

void PhysicsWorld::RebuildColliderShape(Collider& collider) {
  ColliderState& s = *collider._state;
  const ShapeDesc d = collider.Shape();
  const Vector3 scale = collider.GetNode().LossyScale();
  const Vector3 size = Abs(scale);
  // Reports a shape that cannot be built, once per collider; the shape stays null and the collider
  // is left out of both the world and the compounds.
  const auto report = [&](const std::string& what) {
    if (!s.Reported)
      Log::Error(what + " on '" + collider.GetSceneObject().Name() + "'; it takes no part in physics");
    s.Reported = true;
  };
  std::unique_ptr<btCollisionShape> shape;
  switch (d.Kind) {
    case ShapeKind::Box: {
      // Absolute values keep mirrored scales usable: a size of (2, 1, 1) under a scale of (1, -3,
      // 1) gives half extents of (1, 1.5, 0.5). The margin is then min(0.04, 0.2 * 0.5) = 0.04;
      // with a smallest half extent of 0.1 it would be 0.02.
      const Vector3 half = Vector3::Scale(Abs(d.Size), size) * 0.5f;
      auto box = std::make_unique<btBoxShape>(ToBullet(half));
      // Bullet keeps the margin inside a box: it must not exceed a fraction of the smallest side.
      box->setMargin(std::min(LARGEST_BOX_MARGIN, 0.2f * std::min({half.x, half.y, half.z})));
      shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere:
      shape = std::make_unique<btSphereShape>(std::fabs(d.Radius) * MaxComponent(size));
      break;
    case ShapeKind::Capsule: {
      if (d.Direction < 0 || d.Direction > 2) {
        report("CapsuleCollider direction " + std::to_string(d.Direction) + " is not 0 (x), 1 (y) or 2 (z)");
        break;
      }
      const int axis = d.Direction;
      const float across = std::max(size[(axis + 1) % 3], size[(axis + 2) % 3]);
      const float radius = std::fabs(d.Radius) * across;
      // Bullet's capsule takes the length between the centres of the caps, not the full height. A
      // radius of 0.5 and a height of 2 along y under a scale of (2, 1, 1) give a radius of 1 and
      // a length of max(0, 2 - 2) = 0, a sphere.
      const float cylinder = std::max(0.0f, std::fabs(d.Height) * size[axis] - 2 * radius);
      if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (axis == 1) shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      break;
    }
    case ShapeKind::ConvexHull: {
      if (d.Points.size() < 4) {
        report("ConvexHullCollider has " + std::to_string(d.Points.size()) +
               " points, a hull needs at least 4");
        break;
      }
      // The points take the signed scale, so a negative one mirrors the hull. Passing false to
      // addPoint puts off the bounds, which are then computed once for all points.
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vector3& p : d.Points)
        hull->addPoint(ToBullet(Vector3::Scale(p, scale)), false);
      hull->recalcLocalAabb();
      btVector3 low, high;
      hull->getAabb(btTransform::getIdentity(), low, high);
      const btVector3 extent = high - low;
      // A thin hull takes a tenth of its smallest extent instead, so that the margin stays small
      // beside the hull itself.
      hull->setMargin(std::min(LARGEST_HULL_MARGIN, 0.1f * extent[extent.minAxis()]));
      shape = std::move(hull);
      break;
    }
  }
  // The new shape was made while the old one still existed, so their addresses differ;
  // PlaceOwnObject relies on that to notice the replacement.
  if (s.Shape) _scene->Retired.push_back(std::move(s.Shape));
  s.Shape = std::move(shape);
  // Set even when no shape could be made, so that a bad description is not tried again in each
  // sync but only after something about it changes.
  s.Built = true;
  s.Kind = d.Kind;
  s.Size = d.Size;
  s.Radius = d.Radius;
  s.Height = d.Height;
  s.Direction = d.Direction;
  // Shape() returns a view of the collider's own points; a copy is needed to notice later edits.
  s.Points.assign(d.Points.begin(), d.Points.end());
  s.Scale = scale;
  s.Center = collider.Center;
  s.Trigger = collider.IsTrigger;
}

void PhysicsWorld::PlaceOwnObject(Collider& collider) {
  ColliderState& s = *collider._state;
  const Node& node = collider.GetNode();
  const Vector3 position = node.Position();
  const Quaternion rotation = node.Rotation();
  const int layer = collider.GetSceneObject().Layer();
  if (!s.Object) s.Object = std::make_unique<btCollisionObject>();
  // Layer, body and trigger state feed the pair filter, so a change in one of them means leaving
  // the world and joining it again, not just an update in place.
  const bool rejoin = !s.InWorld || s.Object->getCollisionShape() != s.Shape.get() ||
                      s.Owner.Layer != layer || s.Owner.Attached != collider._body ||
                      s.Owner.Trigger != s.Trigger;
  if (rejoin) {
    if (s.InWorld) _scene->Dynamics.removeCollisionObject(s.Object.get());
    s.Owner = {.Single = &collider, .Attached = collider._body, .Layer = layer, .Trigger = s.Trigger};
    s.Object->setUserPointer(&s.Owner);
    s.Object->setCollisionShape(s.Shape.get());
    // A trigger is no static object to Bullet, so that it meets kinematic bodies without a warning;
    // it never sleeps, so that a resting body inside it stays reported.
    s.Object->setCollisionFlags(s.Trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE
                                          : btCollisionObject::CF_STATIC_OBJECT);
    // Set before the object is added, since Bullet computes its bounds from this pose on joining.
    s.Object->setWorldTransform(ShapePose(collider));
    _scene->Dynamics.addCollisionObject(s.Object.get());
    // A static collider counts as asleep, so a sleeping body that rests on it forms a pair with no
    // side awake, which GatherTouchingPairs keeps without reports.
    s.Object->forceActivationState(s.Trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.InWorld = true;
  } else if (position != s.Position || rotation != s.Rotation) {
    // Reached for a move of the node alone: a new centre or scale has already made a new shape and
    // takes the branch above. The object stays in the world, so its overlapping pairs are kept.
    s.Object->setWorldTransform(ShapePose(collider));
    _scene->Dynamics.updateSingleAabb(s.Object.get());
  }
  s.Position = position;
  s.Rotation = rotation;
}

// Changed settings lead to a full rebuild, while a changed pose is just passed on. The rebuild
// reads the node's pose itself, hence the early return.
void PhysicsWorld::SyncBody(RigidBody& body) {
  BodyState& s = *body._state;
  if (body.Mass != s.Mass || body.Drag != s.Drag || body.AngularDrag != s.AngularDrag ||
      body.Bounciness != s.Bounciness || body.UseGravity != s.UseGravity || body.IsKinematic != s.Kinematic ||
      body.Constraints != s.Constraints || body.GetSceneObject().Layer() != s.Owner.Layer)
    s.Dirty = true;
  if (s.Dirty) {
    RebuildBody(body);
    return;
  }
  const Node& node = body.GetNode();
  const Vector3 position = node.Position();
  const Quaternion rotation = node.Rotation();
  // WriteBack stores the pose it gave the node, so a difference here means that something other
  // than the simulation moved it.
  if (position == s.Position && rotation == s.Rotation) return;
  // A kinematic body is driven: Bullet derives its velocity from the move. A dynamic one is placed.
  const btTransform pose = ToBullet(position, rotation);
  s.Body->setWorldTransform(pose);
  // Moving the interpolation pose along keeps the jump from counting as motion, and waking the
  // body lets it respond to its new surroundings.
  if (!body.IsKinematic) {
    s.Body->setInterpolationWorldTransform(pose);
    s.Body->activate(true);
  }
  s.Position = position;
  s.Rotation = rotation;
}

// Takes the body out, sets everything again from the component and the colliders attached to it,
// and adds it back. The btRigidBody itself is kept and its velocities are not reset, so a moving
// body goes on moving.
void PhysicsWorld::RebuildBody(RigidBody& body) {
  BodyState& s = *body._state;
  btRigidBody& rb = *s.Body;
  if (s.InWorld) _scene->Dynamics.removeRigidBody(&rb);
  s.InWorld = false;

  const Node& node = body.GetNode();
  const Vector3 position = node.Position();
  const Quaternion rotation = node.Rotation();
  const Quaternion inverse = Quaternion::Inverse(rotation);
  auto compound = std::make_unique<btCompoundShape>(false);
  s.Children.clear();
  for (Collider* c : _colliders) {
    const ColliderState& cs = *c->_state;
    // Triggers have objects of their own, and a collider without a valid shape has nothing to add.
    if (c->_body != &body || cs.Trigger || !cs.Shape) continue;
    const btTransform pose = ShapePose(*c);
    // Child poses are relative to the body: for an unrotated body at (5, 0, 0), a collider at (5,
    // 1, 0) gets the offset (0, 1, 0).
    const Vector3 offset = inverse * (FromBullet(pose.getOrigin()) - position);
    compound->addChildShape(ToBullet(offset, inverse * FromBullet(pose.getRotation())), cs.Shape.get());
    // Must stay in step with addChildShape, because ColliderOf turns Bullet's child index into an
    // entry of this list.
    s.Children.push_back(c);
  }
  // The body gets its new shape before the assignment below frees the old compound.
  rb.setCollisionShape(s.Children.empty() ? static_cast<btCollisionShape*>(&s.Empty) : compound.get());
  s.Compound = std::move(compound);

  if (body.Mass <= 0 && !body.IsKinematic && !s.Reported) {
    Log::Error("RigidBody on '" + body.GetSceneObject().Name() + "' has mass " + std::to_string(body.Mass) +
               "; a body needs a positive mass, 1 is used");
    s.Reported = true;
  }
  const float mass = body.IsKinematic ? 0.0f : EffectiveMass(body.Mass);
  // Stands for a dynamic body without shapes, which has nothing to compute an inertia from and
  // could not turn with an inertia of zero.
  btVector3 inertia(mass, mass, mass);
  if (body.IsKinematic) {
    inertia.setZero();
  } else if (s.Children.size() == 1 && s.Compound->getChildTransform(0) == btTransform::getIdentity()) {
    s.Compound->getChildShape(0)->calculateLocalInertia(mass, inertia);  // exact for one centred shape
  } else if (!s.Children.empty()) {
    s.Compound->calculateLocalInertia(mass, inertia);  // the box around the shapes
  }
  rb.setMassProps(mass, inertia);  // marks a mass of 0 as static; a kinematic body is not
  // Comes after setMassProps, which changes the static flag itself. The three flags are cleared
  // first so that none remains from an earlier state, such as a kinematic body that has become
  // dynamic.
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (body.IsKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (s.Children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  rb.updateInertiaTensor();
  // Bullet's damping is the fraction of speed lost per second: e^-drag keeps the speed's exponential fall.
  rb.setDamping(1 - std::exp(-std::max(body.Drag, 0.0f)), 1 - std::exp(-std::max(body.AngularDrag, 0.0f)));
  // A factor of 0 cancels motion along or about a frozen axis and 1 leaves it free; each flag is
  // tested by itself, so they combine freely.
  const auto free = [&](RigidBodyConstraints flag) { return HasAll(body.Constraints, flag) ? 0.0f : 1.0f; };
  rb.setLinearFactor({free(RigidBodyConstraints::FreezePositionX),
                      free(RigidBodyConstraints::FreezePositionY),
                      free(RigidBodyConstraints::FreezePositionZ)});
  rb.setAngularFactor({free(RigidBodyConstraints::FreezeRotationX),
                       free(RigidBodyConstraints::FreezeRotationY),
                       free(RigidBodyConstraints::FreezeRotationZ)});
  rb.setSleepingThresholds(SLEEP_THRESHOLD, SLEEP_THRESHOLD);
  rb.setRestitution(std::clamp(body.Bounciness, 0.0f, 1.0f));
  // Set before addRigidBody, which gives the world's gravity to a dynamic body without this flag.
  rb.setFlags(body.UseGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  const btTransform pose = ToBullet(position, rotation);
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);

  // Filled in before the body is added, because Bullet may ask the pair filter as soon as the
  // bounds enter the broadphase.
  s.Owner = {.Body = &body,
             .Attached = &body,
             .Children = &s.Children,
             .Layer = body.GetSceneObject().Layer(),
             .Dynamic = !body.IsKinematic,
             .Empty = s.Children.empty()};
  rb.setUserPointer(&s.Owner);
  _scene->Dynamics.addRigidBody(&rb);
  // The flag merely stops Bullet from assigning gravity; a value left from when the body used
  // gravity has to be cleared here.
  if (!body.UseGravity) rb.setGravity(btVector3(0, 0, 0));
  // A kinematic body must not fall asleep, so that its moves keep acting on what it touches. A
  // dynamic one starts awake with a fresh sleep timer.
  rb.forceActivationState(body.IsKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rb.setDeactivationTime(0);
  s.InWorld = true;
  s.Dirty = false;
  s.Mass = body.Mass;
  s.Drag = body.Drag;
  s.AngularDrag = body.AngularDrag;
  s.Bounciness = body.Bounciness;
  s.UseGravity = body.UseGravity;
  s.Kinematic = body.IsKinematic;
  s.Constraints = body.Constraints;
  s.Position = position;
  s.Rotation = rotation;
}

// The contact list is left alone: pairs that still touch after being added again go on as stays,
// and pairs that are now ignored end with an ordinary exit in the next step.
void PhysicsWorld::ReaddEverything() {
  // Bullet asks the filter only when a pair first overlaps: pairs must be found again.
  _filterDirty = false;
  for (Collider* c : _colliders) {
    ColliderState& s = *c->_state;
    if (!s.InWorld) continue;
    _scene->Dynamics.removeCollisionObject(s.Object.get());
    s.InWorld = false;  // PlaceOwnObject adds it again
  }
  for (RigidBody* b : _bodies)
    b->_state->Dirty = true;
}

// ---- the step

void PhysicsWorld::Simulate(float seconds) {
  SyncTransforms();
  // With 0 substeps Bullet advances once by exactly this time, without its own accumulator or
  // interpolation; the clock has already cut the frame into steps.
  _scene->Dynamics.stepSimulation(seconds, 0);
  // Contacts are gathered before any handler runs, since handlers may move, disable or destroy
  // what the contacts refer to.
  GatherTouchingPairs();
  WriteBack();
  DeliverLostPairs();
  DeliverContactEvents();
}

void PhysicsWorld::WriteBack() {
  for (RigidBody* b : _bodies) {
    BodyState& s = *b->_state;
    // Kinematic bodies follow their nodes, so nothing is written back for them.
    if (!s.InWorld || b->IsKinematic) continue;
    // A body that fell asleep in this step still moved in it.
    const bool awake = s.Body->isActive();
    if (!awake && !s.Awake) continue;
    s.Awake = awake;
    const btTransform& pose = s.Body->getWorldTransform();
    Node& node = b->GetNode();
    node.SetPosition(FromBullet(pose.getOrigin()));
    node.SetRotation(FromBullet(pose.getRotation()));
    // Read back from the node rather than taken from Bullet, so that rounding in the node's own
    // transforms does not look like an outside move in SyncBody.
    s.Position = node.Position();
    s.Rotation = node.Rotation();
  }
}

// ---- step 3: contacts

void PhysicsWorld::GatherTouchingPairs() {
  _touching.clear();
  btDispatcher& dispatcher = _scene->Dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
    // A manifold can exist while just the bounds overlap; without points nothing touches.
    if (m.getNumContacts() == 0) continue;
    const ProxyOwner& owner0 = OwnerOf(m.getBody0());
    const ProxyOwner& owner1 = OwnerOf(m.getBody1());
    // Bullet skips a pair whose sides both sleep: its points are those of the last step, and the
    // pair stays as it was, without stay reports.
    const bool dormant = !m.getBody0()->isActive() && !m.getBody1()->isActive();
    for (int j = 0; j < m.getNumContacts(); ++j) {
      const btManifoldPoint& p = m.getContactPoint(j);
      if (!dormant && p.getDistance() >= CONTACT_OFFSET) continue;
      Collider* c0 = ColliderOf(owner0, p.m_index0);
      Collider* c1 = ColliderOf(owner1, p.m_index1);
      if (!c0 || !c1) continue;
      // Side A is the collider with the lower serial, whichever way round Bullet lists the two, so
      // a pair keeps its key and its sides from step to step.
      const bool swap = c0->_serial > c1->_serial;
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      // Serials 3 and 7 give 3 in the upper half and 7 in the lower, so sorting by key orders
      // pairs by A's serial and then by B's.
      const uint64_t key = (static_cast<uint64_t>(a->_serial) << 32) | b->_serial;
      if (dormant) {
        _touching.push_back({key, a, b, {}, 0, true});
        break;  // one point names the pair; its points are kept from the last step
      }
      // Bullet's normal points from body 1 towards body 0.
      const Vector3 normal = FromBullet(p.m_normalWorldOnB);
      const Vector3 point = FromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      // The stored normal points towards A, so swapping the sides reverses it; Deliver turns it
      // round again for B.
      _touching.push_back({key, a, b, {point, swap ? -normal : normal, p.getDistance()}, 0, false});
    }
  }
  // A stable order without std::stable_sort's buffer: the gathering order breaks ties.
  for (size_t i = 0; i < _touching.size(); ++i)
    _touching[i].Order = static_cast<uint32_t>(i);
  std::sort(_touching.begin(), _touching.end(), [](const TouchPoint& x, const TouchPoint& y) {
    return x.Key != y.Key ? x.Key < y.Key : x.Order < y.Order;
  });

  // The touching pairs and the last step's are both sorted by key: walk them side by side.
  _nextContacts.clear();
  _nextPoints.clear();
  _events.clear();
  _ended.clear();
  size_t old = 0;
  const auto endOld = [&](uint64_t before) {
    for (; old < _contacts.size() && _contacts[old].Key < before; ++old) {
      // ForgetPairsOf has already queued the exit for this pair, and a second one here would
      // report it twice.
      if (_contacts[old].Lost) continue;  // its exit is on its way already
      _events.push_back({Phase::Exit, static_cast<int>(_ended.size())});
      _ended.push_back(_contacts[old]);
    }
  };
  // With old keys 1, 3, 5 and new keys 3, 4, the walk ends 1, keeps 3 as a stay, enters 4, and the
  // final endOld call ends 5.
  for (size_t i = 0; i < _touching.size();) {
    const TouchPoint& first = _touching[i];
    endOld(first.Key);
    // A lost pair does not count as known: if the same two colliders touch again, for instance
    // after one changed its body, they enter anew after their exit.
    const bool known = old < _contacts.size() && _contacts[old].Key == first.Key && !_contacts[old].Lost;
    ContactPair pair{.Key = first.Key,
                     .A = first.A,
                     .B = first.B,
                     .Trigger = first.A->_state->Trigger || first.B->_state->Trigger,
                     .FirstPoint = static_cast<int>(_nextPoints.size())};
    if (first.Dormant) {
      if (known) {
        // The pair's points are carried over from the last step, so that they are still there
        // however long both sides sleep.
        const ContactPair& was = _contacts[old];
        const auto from = _points.begin() + was.FirstPoint;
        _nextPoints.insert(_nextPoints.end(), from, from + was.PointCount);
      }
    }
    // Points with the same key are adjacent after the sort, so each pair's points form one run
    // described by FirstPoint and PointCount. Trigger pairs store none.
    for (; i < _touching.size() && _touching[i].Key == pair.Key; ++i) {
      if (!pair.Trigger && !_touching[i].Dormant) _nextPoints.push_back(_touching[i].Point);
    }
    pair.PointCount = static_cast<int>(_nextPoints.size()) - pair.FirstPoint;
    if (known) ++old;
    if (first.Dormant && !known) continue;  // it was not touching when it fell asleep
    if (!first.Dormant)
      _events.push_back({known ? Phase::Stay : Phase::Enter, static_cast<int>(_nextContacts.size())});
    // The event above took the current size as this pair's index, so it has to be queued before
    // the pair is added.
    _nextContacts.push_back(pair);
  }
  endOld(UINT64_MAX);
  // From here on, enter and stay events index _contacts and exits index _ended. Swapping keeps the
  // old buffers for reuse in the next step.
  std::swap(_contacts, _nextContacts);
  std::swap(_points, _nextPoints);
}

void PhysicsWorld::DeliverContactEvents() {
  for (const PendingEvent& e : _events) {
    // Handlers may take colliders out of the world meanwhile: their pairs are reported as lost.
    const ContactPair& pair = e.EventPhase == Phase::Exit ? _ended[static_cast<size_t>(e.Pair)]
                                                          : _contacts[static_cast<size_t>(e.Pair)];
    // Read through the reference on purpose: a handler called for an earlier event may have marked
    // this pair as lost since.
    if (pair.Lost) continue;
    if (e.EventPhase != Phase::Exit && (pair.A->_world != this || pair.B->_world != this)) continue;
    Deliver(e.EventPhase, pair, true);
    // Checked again because A's handler may just have removed B or broken up the pair.
    if (pair.Lost || (e.EventPhase != Phase::Exit && pair.B->_world != this)) continue;
    Deliver(e.EventPhase, pair, false);
  }
}

void PhysicsWorld::Deliver(Phase phase, const ContactPair& pair, bool toA) {
  Collider* self = toA ? pair.A : pair.B;
  Collider* other = toA ? pair.B : pair.A;
  Collision collision{
      .OtherCollider = Object::IsNone(other) ? nullptr : other,
      .OtherBody = Object::IsNone(other->_body) ? nullptr : other->_body,
      .OtherObject = Object::IsNone(&other->GetSceneObject()) ? nullptr : &other->GetSceneObject(),
      .OtherTag = other->GetSceneObject().Tag(),
      .ThisCollider = self};
  if (!pair.Trigger && phase != Phase::Exit) {
    const std::span<const ContactPoint> points(_points.data() + pair.FirstPoint,
                                               static_cast<size_t>(pair.PointCount));
    if (toA) {
      collision.Contacts = points;
    } else {
      // B sees the same points with their normals towards itself; the copy leaves the stored ones
      // as A's side needs them.
      _flipped.assign(points.begin(), points.end());
      for (ContactPoint& p : _flipped)
        p.Normal = -p.Normal;
      collision.Contacts = _flipped;
    }
  }
  SceneObject* object = &self->GetSceneObject();
  // Read before the first call, since a handler may detach the collider. The body's object is
  // notified as well when the collider sits on another object, such as a child, so that scripts
  // beside the body hear of it.
  RigidBody* body = self->_body;
  Notify(object, phase, pair.Trigger, collision);
  if (body && !Object::IsNone(body) && &body->GetSceneObject() != object)
    Notify(&body->GetSceneObject(), phase, pair.Trigger, collision);
}

void PhysicsWorld::Notify(SceneObject* target, Phase phase, bool trigger, const Collision& collision) {
  if (Object::IsNone(target) || !target->ActiveInHierarchy()) return;
  // By index: a handler may add components to the object.
  for (int i = 0; i < target->ComponentCount(); ++i) {
    Component& component = target->GetComponentAt(i);
    // Tested for each component in turn, because an earlier handler in this loop may have disabled
    // or destroyed a later one.
    if (component.IsDestroyed() || !component.Enabled()) continue;
    if (trigger) {
      auto* handler = dynamic_cast<ITriggerHandler*>(&component);
      if (!handler) continue;
      Lifecycle::GuardCall([&] {
        if (phase == Phase::Enter) handler->OnTriggerEnter(collision);
        if (phase == Phase::Stay) handler->OnTriggerStay(collision);
        if (phase == Phase::Exit) handler->OnTriggerExit(collision);
      });
    } else {
      auto* handler = dynamic_cast<ICollisionHandler*>(&component);
      if (!handler) continue;
      Lifecycle::GuardCall([&] {
        if (phase == Phase::Enter) handler->OnCollisionEnter(collision);
        if (phase == Phase::Stay) handler->OnCollisionStay(collision);
        if (phase == Phase::Exit) handler->OnCollisionExit(collision);
      });
    }
  }
}

void PhysicsWorld::ForgetPairsOf(const Collider& collider) {
  for (ContactPair& pair : _contacts) {
    if (pair.Lost || (pair.A != &collider && pair.B != &collider)) continue;
    // The pair is marked, not erased: DeliverContactEvents may be in the middle of using indexes
    // into this list, and GatherTouchingPairs needs it sorted.
    pair.Lost = true;
    LostPair lost{.Trigger = pair.Trigger};
    const Collider* sides[2] = {pair.A, pair.B};
    // Both sides are recorded through Ref handles, with the tag beside them, because the exit is
    // delivered later, when a collider or its object may be gone.
    for (int i = 0; i < 2; ++i) {
      const Collider& c = *sides[i];
      lost.Sides[i] = {.Shape = Ref<Collider>(const_cast<Collider*>(&c)),
                       .Object = Ref<SceneObject>(&c.GetSceneObject()),
                       .Body = Ref<RigidBody>(c._body),
                       .Tag = c.GetSceneObject().Tag()};
    }
    _lost.push_back(std::move(lost));
  }
}

void PhysicsWorld::DeliverLostPairs() {
  if (_lost.empty()) return;
  // Pairs lost while these are delivered wait for the next step.
  std::swap(_lost, _delivering);
  // Each side hears the exit in turn with the other as its partner. What has been destroyed
  // meanwhile appears as null, while the tag remains.
  for (const LostPair& lost : _delivering) {
    for (int i = 0; i < 2; ++i) {
      const LostPair::Side& self = lost.Sides[i];
      const LostPair::Side& other = lost.Sides[1 - i];
      const Collision collision{.OtherCollider = other.Shape.Get(),
                                .OtherBody = other.Body.Get(),
                                .OtherObject = other.Object.Get(),
                                .OtherTag = other.Tag,
                                .ThisCollider = self.Shape.Get()};
      SceneObject* object = self.Object.Get();
      Notify(object, Phase::Exit, lost.Trigger, collision);
      if (RigidBody* body = self.Body.Get(); body && &body->GetSceneObject() != object)
        Notify(&body->GetSceneObject(), Phase::Exit, lost.Trigger, collision);
    }
  }
  _delivering.clear();
}

// ---- queries

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers) {
  // The direction need not have unit length. The negated comparisons below also turn away NaN,
  // which a plain test for zero or less would let through.
  const float length = direction.Magnitude();
  if (!(length > 0) || !(maxDistance > 0)) return false;
  // Lets the ray see moves and new colliders since the last step. It also means that a query can
  // rebuild bodies and break up contact pairs, whose exits then wait for the next step.
  SyncTransforms();
  const float reach = std::min(maxDistance, MAXIMUM_RAY_LENGTH);
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + direction * (reach / length));
  NearestHit result(from, to, layerMask, hitTriggers);
  _scene->Dynamics.rayTest(from, to, result);
  // On a miss the caller's hit is left as it was.
  if (!result.hasHit() || !result.Hit) return false;
  hit.HitCollider = result.Hit;
  hit.Body = result.Hit->_body;
  hit.Point = FromBullet(result.m_hitPointWorld);
  hit.Normal = FromBullet(result.m_hitNormalWorld.normalized());
  // The fraction refers to the whole ray: with a direction of (0, 0, 2) and a maximum distance of
  // 10 the ray ends 10 units away, and a fraction of 0.25 gives a distance of 2.5.
  hit.Distance = result.m_closestHitFraction * reach;
  return true;
}

}  // namespace Engine
