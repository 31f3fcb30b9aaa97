/*
 * Builds scene objects from JSON in two passes. ReadObject walks each entry depth first, creating
 * objects and components, filling their fields and noting local ids; references wait in the
 * LoadContext until all entries are read. A lifecycle hold covers both passes, and only after it
 * ends are the top-level objects of a live scene refreshed. Problems inside an entry are logged
 * and reading goes on, while bad JSON or a missing object list gives an empty result.
 */
#include "platform/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "platform/object/Component.h"
#include "platform/object/Lifecycle.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/DataNode.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"

namespace Engine::SceneLoader {

namespace {

// A key that is absent leaves that part of the node's pose as it was.
void ReadPose(Node& node, DataNode data, LoadContext& ctx) {
  if (data.Has("position")) {
    Vector3 p;
    ctx.SetField("position");
    FieldCodec<Vector3>::Read(p, data.Get("position"), ctx);
    node.SetLocalPosition(p);
  }
  if (data.Has("rotation")) {
    Quaternion q;
    ctx.SetField("rotation");
    FieldCodec<Quaternion>::Read(q, data.Get("rotation"), ctx);
    node.SetLocalRotation(q);
  }
  if (data.Has("scale")) {
    // Starts from one, so that a component Read leaves unset does not flatten the node to zero.
    Vector3 s = Vector3::One();
    ctx.SetField("scale");
    FieldCodec<Vector3>::Read(s, data.Get("scale"), ctx);
    node.SetLocalScale(s);
  }
  // Without this, later errors of the same object would still name the last pose field.
  ctx.SetField("");
}

// Reads one entry into an object that already exists, then creates its children and calls itself
// for each. The object's own components come before its children.
void ReadObject(SceneObject& object, DataNode data, LoadContext& ctx) {
  const TypeRegistry& registry = TypeRegistry::Instance();
  ctx.SetObject(object.Name());
  if (data.Has("id")) ctx.AddLocalId(data.Get("id").AsInt(), object);
  if (data.Has("tag")) object.SetTag(data.Get("tag").AsString());
  if (data.Has("layer")) {
    const int64_t layer = data.Get("layer").AsInt();
    // Checked as a 64-bit number before the cast: 4294967297 narrowed to a 32-bit int would become
    // 1 and pass for a valid layer.
    if (layer >= 0 && layer < SceneObject::LAYER_COUNT) {
      object.SetLayer(static_cast<int>(layer));
    } else {
      ctx.SetField("layer");
      ctx.Error("layer " + std::to_string(layer) + " is outside 0 to " +
                std::to_string(SceneObject::LAYER_COUNT - 1));
      ctx.SetField("");
    }
  }
  ReadPose(object.GetNode(), data, ctx);

  const DataNode components = data.Get("components");
  for (size_t i = 0; i < components.Size(); ++i) {
    const DataNode c = components.At(i);
    const std::string typeName = c.Get("type").AsString();
    ctx.SetObject(object.Name());
    const TypeInfo* info = registry.Find(typeName);
    if (!info || info->Kind != TypeKind::Component) {
      ctx.Error("unknown component type '" + typeName + "'");
      // Only this component is dropped; the object keeps its others and its children are still
      // read.
      continue;
    }
    std::unique_ptr<Object> created = info->Create();
    // Ownership moves from a pointer to Object to a pointer to Component. The static_cast relies
    // on the kind check above.
    auto* component = static_cast<Component*>(created.release());
    object.AttachComponent(std::unique_ptr<Component>(component), false);
    if (c.Has("id")) ctx.AddLocalId(c.Get("id").AsInt(), *component);
    if (c.Has("enabled")) component->SetEnabled(c.Get("enabled").AsBool());
    registry.ReadFields(*info, *component, c.Get("fields"), ctx);
  }

  const DataNode children = data.Get("children");
  for (size_t i = 0; i < children.Size(); ++i) {
    const DataNode childData = children.At(i);
    SceneObject* child = SceneObject::CreateIn(*object.GetScene(), childData.Get("name").AsString());
    // The child has its parent before its own entry is read, so its pose is set on a node already
    // in place.
    child->GetNode().SetParent(&object.GetNode(), false);
    if (childData.Has("active")) child->SetActive(childData.Get("active").AsBool());
    ReadObject(*child, childData, ctx);
  }
}

}  // namespace

// Only top-level objects are returned: a file with "Root" holding "Child" gives one pointer, and
// the child is reached through its parent.
std::vector<SceneObject*> LoadText(const std::string& text, const std::string& fileName, Scene& scene) {
  std::vector<SceneObject*> roots;
  nlohmann::ordered_json doc;
  try {
    doc = nlohmann::ordered_json::parse(text);
  } catch (const std::exception& e) {
    Log::Error(fileName + ": not valid JSON: " + e.what());
    return roots;
  }
  LoadContext ctx(fileName);
  const DataNode objects = DataNode(&doc).Get("objects");
  if (!objects.IsArray()) {
    ctx.Error("expected a list named \"objects\"");
    return roots;
  }
  {
    // The hold ends with this block, after the references are resolved and before any root is
    // refreshed, so creation steps never see a half-filled object.
    Lifecycle::Hold hold;
    for (size_t i = 0; i < objects.Size(); ++i) {
      const DataNode data = objects.At(i);
      // Created inactive in spirit: no lifecycle runs until the whole file is read.
      SceneObject* root = SceneObject::CreateIn(scene, data.Get("name").AsString());
      if (data.Has("active")) root->SetActive(data.Get("active").AsBool());
      ReadObject(*root, data, ctx);
      roots.push_back(root);
    }
    ctx.ResolveLocalReferences();
  }
  // Objects read into a scene that is not live, such as the one for templates, are left without
  // this step.
  if (scene.IsLive()) {
    for (SceneObject* root : roots)
      root->RefreshLifecycle();
  }
  return roots;
}

std::vector<SceneObject*> LoadFile(const std::filesystem::path& file, Scene& scene) {
  std::string text;
  if (!AtomicFile::ReadAll(file, text)) {
    Log::Error(file.string() + ": cannot read the file");
    return {};
  }
  return LoadText(text, file.string(), scene);
}

}  // namespace Engine::SceneLoader
