#pragma once
// The placement of a scene object: local pose relative to its parent, the world pose derived from
// it, and the object's place in the hierarchy. Children are owned through their node.
// Euler angles are degrees, applied about z, then x, then y; readbacks lie in [0, 360).

#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

class SceneObject;
class Scene;

enum class Space { World, Self };

class Node {
 public:
  explicit Node(SceneObject& owner) : _owner(&owner) {}
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  SceneObject& GetSceneObject() const { return *_owner; }

  // local pose
  Vector3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) { _localPosition = p; }
  Quaternion LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quaternion q) { _localRotation = q.Normalized(); }
  Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { _localRotation = Quaternion::Euler(degrees); }
  Vector3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) { _localScale = s; }

  // world pose
  Vector3 Position() const;
  void SetPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 LossyScale() const;  // product of the scales up the chain; exact without skew
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Matrix4x4 LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);

  // hierarchy
  Node* Parent() const { return _parent; }
  // Moves this node under `parent` (null: the top level of its scene) as the last child. With
  // worldPositionStays the world pose is kept, otherwise the local values are.
  void SetParent(Node* parent, bool worldPositionStays = true);
  void MoveToTopLevel(bool worldPositionStays = true) { SetParent(nullptr, worldPositionStays); }
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Node& GetChild(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  Node& Root();
  bool IsChildOf(const Node& ancestor) const;    // true for itself too
  Node* FindChild(std::string_view name) const;  // direct child by name
  // A descendant by a path of names from here, "Armature/Hips/Spine"; null when a step is missing.
  Node* Find(std::string_view path) const;

 private:
  friend class SceneObject;
  friend class Scene;
  // The vector that owns this node's scene object: the parent's children or the scene's roots.
  std::vector<std::unique_ptr<SceneObject>>& OwningList() const;

  SceneObject* _owner;
  Node* _parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _children;
  Vector3 _localPosition;
  Quaternion _localRotation;
  Vector3 _localScale = Vector3::One();
};

}  // namespace Engine

// Node and SceneObject are used together; the owner's type completes the children's storage.
#include "platform/object/SceneObject.h"  // IWYU pragma: export
