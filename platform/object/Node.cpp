/*
 * Derives world poses by walking up the parent chain on each call, and moves objects between the
 * lists that own them. Only local values are stored, so world setters convert through the parent
 * first and a parent's movement carries its children along. The parent pointer and the owning list
 * must change together, because OwningList finds the list through that pointer.
 */
#include "platform/object/Node.h"

#include <algorithm>

#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "platform/assert/Assert.h"
#include "platform/services/Log.h"

namespace Engine {

// Destroying the owned children needs the complete SceneObject type, which is included here.
Node::~Node() = default;

Vector3 Node::Position() const {
  return _parent ? _parent->LocalToWorldMatrix().MultiplyPoint3x4(_localPosition) : _localPosition;
}

void Node::SetPosition(Vector3 p) {
  _localPosition = _parent ? _parent->WorldToLocalMatrix().MultiplyPoint3x4(p) : p;
}

Quaternion Node::Rotation() const {
  return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Node::SetRotation(Quaternion q) {
  // Removes the parent's rotation from the left: a world yaw of 120 under a parent yaw of 90
  // stores 30. Normalizing stops rounding errors from building up.
  _localRotation = (_parent ? Quaternion::Inverse(_parent->Rotation()) * q : q).Normalized();
}

Vector3 Node::LossyScale() const {
  return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

Matrix4x4 Node::LocalToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
  return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

void Node::Translate(Vector3 delta, Space space) {
  if (space == Space::World) {
    SetPosition(Position() + delta);
  } else {
    // Self moves along the node's own axes, but the distance stays in world units because the
    // scale is not applied.
    SetPosition(Position() + TransformDirection(delta));
  }
}

void Node::Rotate(Vector3 eulerDegrees, Space space) {
  const Quaternion r = Quaternion::Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the node's own axes; on the left, as below, about the
    // world's.
    _localRotation = (_localRotation * r).Normalized();
  } else {
    SetRotation(r * Rotation());
  }
}

std::vector<std::unique_ptr<SceneObject>>& Node::OwningList() const {
  if (_parent) return _parent->_children;
  return _owner->_scene->_roots;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  // Under an unchanged parent only the sibling order changes, and worldPositionStays has no
  // effect.
  if (parent == _parent) {
    SetAsLastSibling();
    return;
  }
  if (parent && parent->_owner->IsDestroyed()) {
    Log::Error("Cannot move '" + _owner->Name() + "' under '" + parent->_owner->Name() +
               "': it was destroyed");
    return;
  }
  // Such a move would close a loop, and the walks up the parent chain would not end.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("Cannot make a node a child of itself or of one of its descendants");
    return;
  }
  // The world pose depends on the old parent, so it is read before the links change.
  const Vector3 worldPos = Position();
  const Quaternion worldRot = Rotation();
  const Vector3 worldScale = LossyScale();

  auto& from = OwningList();
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == _owner; });
  // Ownership is taken out before the erase, which would otherwise destroy the object and this
  // node with it.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);

  _parent = parent;
  Scene* targetScene = parent ? parent->_owner->_scene : _owner->_scene;
  if (targetScene != _owner->_scene) _owner->SetSceneRecursive(targetScene);
  // With _parent already updated, this now names the new list.
  OwningList().push_back(std::move(self));

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
    // Solves for the local scale: world 6 under a parent scale of 2 gives 3. A zero parent scale
    // cannot be undone, so the world value is kept as the local one.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
    _localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
  }
  // The new parent or scene may change whether the object is active, so its steps are brought in
  // line last.
  _owner->RefreshLifecycle();
}

Node& Node::GetChild(int index) const {
  KEL_ASSERT(index >= 0 && index < ChildCount(), "child index out of range");
  return _children[static_cast<size_t>(index)]->GetNode();
}

int Node::SiblingIndex() const {
  const auto& list = OwningList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == _owner) return static_cast<int>(i);
  }
  return -1;
}

void Node::SetSiblingIndex(int index) {
  auto& list = OwningList();
  const int current = SiblingIndex();
  if (current < 0) return;
  // Clamping lets SetAsLastSibling pass a huge index.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == current) return;
  std::unique_ptr<SceneObject> self = std::move(list[static_cast<size_t>(current)]);
  list.erase(list.begin() + current);
  // The index is the final position, counted after removal: moving A to 2 in A B C D gives B C A
  // D.
  list.insert(list.begin() + index, std::move(self));
}

Node& Node::Root() {
  Node* n = this;
  while (n->_parent)
    n = n->_parent;
  return *n;
}

bool Node::IsChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->_parent) {
    if (n == &ancestor) return true;
  }
  return false;
}

Node* Node::FindChild(std::string_view name) const {
  for (const auto& c : _children) {
    if (c->Name() == name) return &c->GetNode();
  }
  return nullptr;
}

// Takes one name per turn, so "Hips/Spine" looks up Hips and then Spine under it. Only the first
// child matching a name is followed, with no return to a later namesake. An empty path gives this
// node itself.
Node* Node::Find(std::string_view path) const {
  const Node* node = this;
  while (node && !path.empty()) {
    const size_t slash = path.find('/');
    node = node->FindChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Node*>(node);  // the caller's access to this node's tree decides constness
}

}  // namespace Engine
