#pragma once
// A named object in a scene: a node, a tag, a layer, an active flag and a list of components, which it owns.

#include <memory>
#include <string>
#include <vector>

#include "platform/object/Node.h"
#include "platform/object/Object.h"
#include "platform/assert/Assert.h"

namespace Engine {

class Component;
class Scene;

class SceneObject final : public Object {
 public:
  static constexpr int LAYER_COUNT = 32;  // layers 0 to 31; physics filters contacts and rays by them

  // Creates an object at the top level of the active scene (or under `parent`, in its scene).
  // The returned pointer is owned by the scene; keep a Ref to hold on to it across frames.
  static SceneObject* Create(std::string name, Node* parent = nullptr);
  // Creates an object at the top level of a given scene.
  static SceneObject* CreateIn(Scene& scene, std::string name);

  explicit SceneObject(std::string name);
  ~SceneObject() override;

  Node& GetNode() { return _node; }
  const Node& GetNode() const { return _node; }
  Scene* GetScene() const { return _scene; }

  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  void SetLayer(int layer);  // outside 0 to LAYER_COUNT - 1: logged, the layer stays

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Marks the top-level object above this one to survive scene changes: it moves to the scene
  // that is never unloaded.
  void KeepAcrossScenes();

  // components
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AttachComponent(std::make_unique<T>(), true));
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !Object::IsNone(t)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !Object::IsNone(t)) out.push_back(t);
    }
  }
  // This object first, then its ancestors; inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Node* n = &_node; n; n = n->Parent()) {
      const SceneObject& o = n->GetSceneObject();
      if (!includeInactive && !o.ActiveInHierarchy()) continue;
      if (T* t = o.GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < _node.ChildCount(); ++i) {
      if (T* t = _node.GetChild(i).GetSceneObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    GetComponents(out);
    for (int i = 0; i < _node.ChildCount(); ++i) {
      _node.GetChild(i).GetSceneObject().GetComponentsInChildren(out, includeInactive);
    }
  }
  int ComponentCount() const { return static_cast<int>(_components.size()); }
  Component& GetComponentAt(int index) const {
    KEL_ASSERT(index >= 0 && index < ComponentCount(), "component index out of range");
    return *_components[static_cast<size_t>(index)];
  }

  // Takes ownership of a component. With runLifecycle its creation and enable steps run now (when
  // the object is active in a live scene); loaders pass false and wake the whole tree at the end.
  Component* AttachComponent(std::unique_ptr<Component> component, bool runLifecycle);

  // Runs the creation and enable or disable steps that the current activation state calls for,
  // on this object's components and then on its children's.
  void RefreshLifecycle();

  // Engine-internal: frees destroyed components and children held by this object.
  void ReleaseDestroyed();

 protected:
  void OnDestroyRequested() override;

 private:
  friend class Node;
  friend class Scene;
  void SetSceneRecursive(Scene* scene);

  Node _node{*this};
  Scene* _scene = nullptr;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace Engine

// The component templates above need the complete type where they are used.
#include "platform/object/Component.h"  // IWYU pragma: export
