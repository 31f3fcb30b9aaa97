/*
 * Copies a scene object with its children and components in two passes: CopyTree builds the
 * objects and empty components while mapping originals to copies, then CopyFields fills the
 * components using that map. InstantiateComponent copies the whole object and returns the
 * component that matches the one it was given.
 */
#include "platform/scene/Instantiate.h"

#include "platform/object/Lifecycle.h"
#include "platform/object/Scene.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {

// Carries a component and its copy from the first pass to the second; it owns neither.
struct Pair {
  const Component* Original;
  Component* Copy;
  const TypeInfo* Info;
};

// First pass: the tree of objects and empty components, each mapped to its original.
SceneObject* CopyTree(const SceneObject& original, Scene& scene, CloneContext& ctx,
                      std::vector<Pair>& pairs) {
  SceneObject* copy = SceneObject::CreateIn(scene, original.Name());
  copy->SetTag(original.Tag());
  copy->SetLayer(original.Layer());
  copy->SetActive(original.ActiveSelf());
  Node& n = copy->GetNode();
  n.SetLocalPosition(original.GetNode().LocalPosition());
  n.SetLocalRotation(original.GetNode().LocalRotation());
  n.SetLocalScale(original.GetNode().LocalScale());
  ctx.Map(original, *copy);
  const TypeRegistry& registry = TypeRegistry::Instance();
  for (int i = 0; i < original.ComponentCount(); ++i) {
    const Component& c = original.GetComponentAt(i);
    if (c.IsDestroyed()) continue;
    const TypeInfo* info = registry.FindFor(c);
    if (!info) {
      Log::Error("Cannot copy a component of an unregistered type on '" + original.Name() + "'");
      continue;
    }
    auto* made = static_cast<Component*>(info->Create().release());
    copy->AttachComponent(std::unique_ptr<Component>(made), false);
    made->SetEnabled(c.Enabled());
    ctx.Map(c, *made);
    pairs.push_back({&c, made, info});
  }
  for (int i = 0; i < original.GetNode().ChildCount(); ++i) {
    const SceneObject& child = original.GetNode().GetChild(i).GetSceneObject();
    if (child.IsDestroyed()) continue;
    SceneObject* childCopy = CopyTree(child, scene, ctx, pairs);
    // False keeps the local pose, which CopyTree has already taken from the original child.
    childCopy->GetNode().SetParent(&n, false);
  }
  return copy;
}

}  // namespace

SceneObject* Instantiate(const SceneObject& original, Node* parent, bool worldPositionStays) {
  if (original.IsDestroyed()) {
    Log::Error("Cannot copy a destroyed object");
    return nullptr;
  }
  Scene& scene = parent ? *parent->GetSceneObject().GetScene() : SceneManager::Current().ActiveScene();
  SceneObject* copy = nullptr;
  {
    // Ends with this block, so RefreshLifecycle runs after the hold, on a tree that is filled and
    // parented.
    Lifecycle::Hold hold;
    CloneContext ctx;
    std::vector<Pair> pairs;
    copy = CopyTree(original, scene, ctx, pairs);
    // Waits until the whole tree is mapped: a Ref to a later sibling would otherwise find no copy
    // and keep pointing at the original.
    for (const Pair& p : pairs)
      TypeRegistry::Instance().CopyFields(*p.Info, *p.Copy, *p.Original, ctx);

    Node& n = copy->GetNode();
    const Node& o = original.GetNode();
    // Without a parent, local values are world values. An unrotated, unscaled original at local x
    // 2 under a parent at x 10 gives a copy at 12; with a new parent and worldPositionStays false,
    // it keeps 2 under that parent.
    if (!parent || worldPositionStays) {
      n.SetLocalPosition(o.Position());
      n.SetLocalRotation(o.Rotation());
      n.SetLocalScale(o.LossyScale());
    }
    if (parent) n.SetParent(parent, worldPositionStays);
  }
  copy->RefreshLifecycle();
  return copy;
}

Component* InstantiateComponent(const Component& original, Node* parent, bool worldPositionStays) {
  const TypeRegistry& registry = TypeRegistry::Instance();
  if (original.IsDestroyed() || !registry.FindFor(original)) {
    Log::Error("Cannot copy a destroyed component or one of an unregistered type on '" +
               original.GetSceneObject().Name() + "'");
    return nullptr;
  }
  // The component's place among those the copy gets: destroyed components and those of
  // unregistered types are not copied.
  const SceneObject& source = original.GetSceneObject();
  int index = 0;
  for (int i = 0; i < source.ComponentCount(); ++i) {
    const Component& c = source.GetComponentAt(i);
    if (&c == &original) break;
    // Counts by the same rule as CopyTree: if the component at 1 is destroyed, the one at 2 is
    // found at 1 in the copy.
    if (!c.IsDestroyed() && registry.FindFor(c)) ++index;
  }
  SceneObject* copy = Instantiate(source, parent, worldPositionStays);
  if (!copy || index >= copy->ComponentCount()) return nullptr;
  return &copy->GetComponentAt(index);
}

}  // namespace Engine
