/*
 * Builds the tree of scene objects and passes activation, destruction and release down through it.
 * A new object starts as a root owned by its scene and is then hung under a parent if one is
 * given. Destroying an object marks its components and its whole subtree at once, while the memory
 * goes later in ReleaseDestroyed, so pointers held during a destruction step stay usable.
 */
#include "platform/object/SceneObject.h"

#include <algorithm>

#include "platform/object/Component.h"
#include "platform/object/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Log.h"

namespace Engine {

SceneObject* SceneObject::Create(std::string name, Node* parent) {
  // A parent must already belong to a scene, since its scene pointer is dereferenced here.
  Scene& scene = parent ? *parent->GetSceneObject().GetScene() : SceneManager::Current().ActiveScene();
  SceneObject* o = CreateIn(scene, std::move(name));
  if (parent) o->GetNode().SetParent(parent, false);
  return o;
}

SceneObject* SceneObject::CreateIn(Scene& scene, std::string name) {
  auto o = std::make_unique<SceneObject>(std::move(name));
  o->_scene = &scene;
  SceneObject* raw = o.get();
  scene._roots.push_back(std::move(o));
  return raw;
}

SceneObject::SceneObject(std::string name) {
  SetName(std::move(name));
}

// Clearing by hand sets the order: left to the language, members go in reverse order of
// declaration, and the components would be freed before the children.
SceneObject::~SceneObject() {
  // Children first, then components; no lifecycle runs here (Destroy already ran it).
  _node._children.clear();
  _components.clear();
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= LAYER_COUNT) {
    Log::Error("Layer " + std::to_string(layer) + " of '" + Name() + "' is outside 0 to " +
               std::to_string(LAYER_COUNT - 1) + "; it stays " + std::to_string(_layer));
    return;
  }
  _layer = layer;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const Node* n = &_node; n; n = n->Parent()) {
    if (!n->GetSceneObject()._activeSelf) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshLifecycle();
}

void SceneObject::KeepAcrossScenes() {
  SceneObject& root = _node.Root().GetSceneObject();
  Scene& persistent = SceneManager::Current().PersistentScene();
  if (root._scene == &persistent || !root._scene) return;
  auto& from = root._scene->_roots;
  auto it = std::find_if(from.begin(), from.end(), [&root](const auto& p) { return p.get() == &root; });
  if (it == from.end()) return;
  // Ownership is taken out of the list before the erase; erasing the entry first would delete the
  // object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  persistent._roots.push_back(std::move(self));
  root.SetSceneRecursive(&persistent);
  root.RefreshLifecycle();
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, bool runLifecycle) {
  Component* raw = component.get();
  raw->_sceneObject = this;
  _components.push_back(std::move(component));
  if (IsDestroyed()) {
    // It goes with its object at the end of the frame and never runs a step.
    Log::Error("Cannot add a component to '" + Name() + "': the object was destroyed");
    Object::Destroy(raw);
    return raw;
  }
  if (runLifecycle) raw->RefreshLifecycle();
  return raw;
}

void SceneObject::RefreshLifecycle() {
  if (IsDestroyed()) return;
  // Index loops: a step may add components or children.
  for (size_t i = 0; i < _components.size(); ++i)
    _components[i]->RefreshLifecycle();
  for (int i = 0; i < _node.ChildCount(); ++i)
    _node.GetChild(i).GetSceneObject().RefreshLifecycle();
}

// Components are marked before children. Sizes are read again on each turn, so whatever a
// destruction step adds at the end is reached too, and entries already destroyed are passed over
// by Destroy.
void SceneObject::OnDestroyRequested() {
  for (size_t i = 0; i < _components.size(); ++i)
    Object::Destroy(_components[i].get());
  for (int i = 0; i < _node.ChildCount(); ++i)
    Object::Destroy(&_node.GetChild(i).GetSceneObject());
}

void SceneObject::ReleaseDestroyed() {
  // Destroyed entries go first, so the recursion below visits survivors alone; a destroyed child
  // takes its subtree with it.
  std::erase_if(_components, [](const auto& c) { return c->IsDestroyed(); });
  std::erase_if(_node._children, [](const auto& c) { return c->IsDestroyed(); });
  for (auto& c : _node._children)
    c->ReleaseDestroyed();
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  _scene = scene;
  for (auto& c : _node._children)
    c->SetSceneRecursive(scene);
}

}  // namespace Engine
