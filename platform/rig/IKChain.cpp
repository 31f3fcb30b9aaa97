#include "platform/rig/IKChain.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

Vector3 DirectionOr(Vector3 v, Vector3 fallback) {
  const Vector3 n = v.Normalized();
  return n.SqrMagnitude() > 0 ? n : fallback;
}

Quaternion ParentRotation(const Node& node) {
  return node.Parent() ? node.Parent()->Rotation() : Quaternion::Identity();
}

}  // namespace

Node* IKChain::TopNode() const {
  return Root ? &Root->GetNode() : nullptr;
}

void IKChain::Report(const std::string& problem) {
  if (_reported) return;
  _reported = true;
  Log::Error("IKChain on '" + GetSceneObject().Name() + "': " + problem + "; the chain is not solved");
}

bool IKChain::BoundChainIsIntact() const {
  if (_joints.empty() || !(_boundRoot == Root) || !(_boundTip == Tip) || !_tip.Object) return false;
  const Node* below = &_tip.GetNode();
  for (size_t i = _joints.size(); i-- > 0;) {
    if (!_joints[i].Pose.Object || below->Parent() != &_joints[i].Pose.GetNode()) return false;
    below = below->Parent();
  }
  return true;
}

bool IKChain::Bind() {
  if (BoundChainIsIntact()) return true;
  _joints.clear();
  if (!Root || !Tip || !Target) {
    Report(!Root ? "Root is not set" : (!Tip ? "Tip is not set" : "Target is not set"));
    return false;
  }
  const Node& root = Root->GetNode();
  if (&Tip->GetNode() == &root || !Tip->GetNode().IsChildOf(root)) {
    Report("Tip '" + Tip->Name() + "' is not below Root '" + Root->Name() + "'");
    return false;
  }
  std::vector<SceneObject*> path;  // tip's parent up to the root
  for (Node* n = Tip->GetNode().Parent(); n; n = n->Parent()) {
    path.push_back(&n->GetSceneObject());
    if (n == &root) break;
  }
  std::reverse(path.begin(), path.end());
  _joints.resize(path.size());
  for (size_t i = 0; i < path.size(); ++i)
    _joints[i].Pose.Bind(*path[i]);
  _tip.Bind(*Tip);
  _positions.resize(_joints.size() + 1);
  _boundRoot = Root;
  _boundTip = Tip;
  _reported = false;
  return true;
}

const JointLimit* IKChain::LimitOf(const SceneObject& joint) const {
  for (const JointLimit& limit : Limits) {
    if (limit.Joint == &joint) return &limit;
  }
  return nullptr;
}

// Puts each middle joint on the pole's side of the line through its neighbours, at its bones'
// lengths from both (where the two spheres meet, or as near as they come): for two bones the exact
// answer, for longer chains a step that the passes after it refine.
void IKChain::BendTowardsPole(Vector3 pole) {
  for (size_t i = 1; i + 1 < _positions.size(); ++i) {
    const Vector3 from = _positions[i - 1];
    const Vector3 span = _positions[i + 1] - from;
    const float c = span.Magnitude();
    if (c < Mathf::EPSILON) continue;
    const Vector3 axis = span / c;
    const Vector3 toPole = pole - from;
    const Vector3 poleSide = (toPole - axis * Vector3::Dot(toPole, axis)).Normalized();
    if (poleSide.SqrMagnitude() == 0) continue;  // the pole is on the line: no side to choose
    const float a = _joints[i - 1].Length, b = _joints[i].Length;
    const float along = Mathf::Clamp((a * a - b * b + c * c) / (2 * c), -a, a);
    const float radius = std::sqrt(std::fmax(a * a - along * along, 0.0f));
    _positions[i] = from + axis * along + poleSide * radius;
  }
}

// The local rotation of joint i that points its bone at the next working position. It turns as
// little as it can from the input, except when the next joint is a hinge: then it also rolls about
// its bone so that the hinge's axis stands square to the bend there (with the sign the hinge can
// turn by), since the hinge itself cannot leave its plane.
Quaternion IKChain::TurnTowards(size_t i, Quaternion parent) const {
  const Joint& joint = _joints[i];
  const Quaternion start = parent * joint.Pose.Input;
  const Vector3 wanted = DirectionOr(_positions[i + 1] - _positions[i], start * joint.Bone);
  Quaternion world = Quaternion::FromToRotation(start * joint.Bone, wanted) * start;
  const JointLimit* hingeLimit = i + 1 < _joints.size() ? LimitOf(*_joints[i + 1].Pose.Object) : nullptr;
  if (hingeLimit && hingeLimit->Kind == JointLimitKind::Hinge) {
    const Vector3 hinge = _joints[i + 1].Pose.Rest * hingeLimit->HingeAxis;  // in joint i's frame
    Vector3 square = Vector3::Cross(_positions[i + 1] - _positions[i], _positions[i + 2] - _positions[i + 1]);
    square = square.Normalized();
    if (square.SqrMagnitude() > 0 && Vector3::Cross(joint.Bone, hinge.Normalized()).SqrMagnitude() > 1e-6f) {
      const bool bendsBack = hingeLimit->MinAngle < 0 && hingeLimit->MaxAngle > 0
                                 ? Vector3::Dot(square, world * hinge) < 0
                                 : hingeLimit->MaxAngle <= 0;
      if (bendsBack) square = -square;
      world = Quaternion::LookRotation(wanted, square) *
              Quaternion::Inverse(Quaternion::LookRotation(joint.Bone, hinge));
    }
  }
  return (Quaternion::Inverse(parent) * world).Normalized();
}

// The backward pass: from the root (which stays where it is) each joint turns, as little as it can
// from its input rotation, to point its bone at the next working position, within its limit; the
// positions after it follow.
void IKChain::LayOutFromRoot(Quaternion rootParentRotation) {
  Quaternion parent = rootParentRotation;
  for (size_t i = 0; i < _joints.size(); ++i) {
    Joint& joint = _joints[i];
    Quaternion local = TurnTowards(i, parent);
    if (const JointLimit* limit = LimitOf(*joint.Pose.Object))
      local = limit->Apply(joint.Pose.Rest, local, joint.Bone);
    joint.Solved = local.Normalized();
    parent = parent * joint.Solved;
    _positions[i + 1] = _positions[i] + (parent * joint.Bone) * joint.Length;
  }
}

void IKChain::Solve() {
  if (!Bind()) return;
  const int jointCount = JointCount();
  for (Joint& joint : _joints)
    joint.Pose.TakeInput();
  // The input pose, in world space, and each bone's direction in its joint's own frame.
  float reach = 0;
  for (int i = 0; i < jointCount; ++i) {
    Joint& joint = _joints[i];
    const Node& node = joint.Pose.GetNode();
    const Node& next = i + 1 < jointCount ? _joints[i + 1].Pose.GetNode() : _tip.GetNode();
    _positions[i] = node.Position();
    joint.Length = Vector3::Distance(node.Position(), next.Position());
    joint.Bone = DirectionOr(Vector3::Scale(node.LocalScale(), next.LocalPosition()), Vector3::Forward());
    joint.Solved = joint.Pose.Input;
    reach += joint.Length;
  }
  _positions[jointCount] = _tip.GetNode().Position();

  const Vector3 root = _positions[0];
  const Vector3 target = Target->GetNode().Position();
  const Quaternion rootParent = ParentRotation(_joints[0].Pose.GetNode());
  if (Vector3::Distance(root, target) >= reach) {
    // Out of reach: the straight chain pointing at the target, as far as the limits let it.
    const Vector3 direction = DirectionOr(target - root, Vector3::Forward());
    for (int i = 0; i < jointCount; ++i)
      _positions[i + 1] = _positions[i] + direction * _joints[i].Length;
    LayOutFromRoot(rootParent);
  } else {
    for (int k = 0; k < Iterations; ++k) {
      if (Vector3::Distance(_positions[jointCount], target) <= Tolerance) break;
      // The forward pass: the tip onto the target, each joint pulled after it along its bone.
      _positions[jointCount] = target;
      for (int i = jointCount - 1; i >= 0; --i) {
        const Vector3 along = DirectionOr(_positions[i] - _positions[i + 1], Vector3::Back());
        _positions[i] = _positions[i + 1] + along * _joints[i].Length;
      }
      _positions[0] = root;
      if (Pole) BendTowardsPole(Pole->GetNode().Position());
      LayOutFromRoot(rootParent);
    }
  }

  const float weight = Mathf::Clamp01(Weight);
  for (Joint& joint : _joints)
    joint.Pose.Write(Quaternion::Slerp(joint.Pose.Input, joint.Solved, weight));
  const Quaternion tipInput = _tip.TakeInput();
  if (TipTakesTargetRotation) {
    const Quaternion aligned =
        Quaternion::Inverse(ParentRotation(_tip.GetNode())) * Target->GetNode().Rotation();
    _tip.Write(Quaternion::Slerp(tipInput, aligned, weight));
  }
}

void IKChain::RegisterType() {
  JointLimit::RegisterType();
  TypeRegistry::Instance()
      .Component<IKChain>("IKChain")
      .Field("Root", &IKChain::Root)
      .Field("Tip", &IKChain::Tip)
      .Field("Target", &IKChain::Target)
      .Field("Pole", &IKChain::Pole)
      .Field("Iterations", &IKChain::Iterations)
      .Field("Tolerance", &IKChain::Tolerance)
      .Field("Weight", &IKChain::Weight)
      .Field("TipTakesTargetRotation", &IKChain::TipTakesTargetRotation)
      .Field("Limits", &IKChain::Limits);
}

}  // namespace Engine
