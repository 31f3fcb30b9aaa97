/*
 * Turns a resource name into a loaded object: the cache first, then a JSON file, which becomes
 * either a template tree built by SceneLoader or an asset filled through TypeRegistry. The caches
 * hold handles only. Assets belong to _owned and templates to the _templates scene, so an entry
 * can outlive its object and is checked at each lookup. Loading can re-enter LoadObject through
 * LoadContext::LoadResource when a field names another resource.
 */
#include "platform/scene/Resources.h"

#include <nlohmann/json.hpp>

#include "platform/loop/World.h"
#include "platform/scene/DataNode.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"

namespace Engine {

Resources::Resources(std::filesystem::path directory)
    : _directory(std::move(directory)), _templates(std::make_unique<Scene>("Templates", -1, "", false)) {}

Resources::~Resources() {
  Clear();
}

Resources& Resources::Current() {
  return World::Current().GetResources();
}

Object* Resources::LoadObject(const std::string& name) {
  // A handle that no longer finds its object falls through, and the file is read again.
  if (auto it = _cache.find(name); it != _cache.end()) {
    if (Object* o = Object::Find(it->second)) return o;
  }
  // Names stay inside the resources folder.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return nullptr;
  const std::filesystem::path file = _directory / (name + ".json");
  if (!std::filesystem::exists(file)) return nullptr;

  std::string text;
  if (!AtomicFile::ReadAll(file, text)) {
    Log::Error(file.string() + ": cannot read the file");
    return nullptr;
  }
  nlohmann::ordered_json doc;
  try {
    doc = nlohmann::ordered_json::parse(text);
  } catch (const std::exception& e) {
    Log::Error(file.string() + ": not valid JSON: " + e.what());
    return nullptr;
  }
  // root reads out of doc, so doc has to stay alive until the fields are read.
  const DataNode root(&doc);
  Object* result = nullptr;
  if (root.Has("objects")) {
    // A template that names itself, directly or through others, would load forever.
    if (!_loadingTemplates.insert(name).second) {
      Log::Error(file.string() +
                 ": the template refers to itself while it loads; that reference stays empty");
      return nullptr;
    }
    const std::vector<SceneObject*> roots = SceneLoader::LoadText(text, file.string(), *_templates);
    // Taken out even when nothing was loaded, so that a later request can try the file again.
    _loadingTemplates.erase(name);
    if (roots.empty()) return nullptr;
    roots.front()->SetName(name);
    result = roots.front();
  } else {
    LoadContext ctx(file.string());
    ctx.SetObject(name);
    const std::string typeName = root.Get("type").AsString();
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    if (!info || info->Kind != TypeKind::Asset) {
      ctx.Error("unknown asset type '" + typeName + "'");
      return nullptr;
    }
    std::unique_ptr<Object> asset = info->Create();
    asset->SetName(name);
    // Cached before its fields are read, so that an asset may refer to itself.
    _cache[name] = asset->Handle();
    result = asset.get();
    // Moving the pointer does not move the asset, so result stays valid.
    _owned.push_back(std::move(asset));
    TypeRegistry::Instance().ReadFields(*info, *result, root.Get("fields"), ctx);
    // OnLoaded comes after this step so that it finds the references filled in. Resolving clears
    // the object name, hence it is set again.
    ctx.ResolveLocalReferences();
    ctx.SetObject(name);
    ctx.SetField("");
    static_cast<Asset*>(result)->OnLoaded(ctx);
  }
  _cache[name] = result->Handle();
  return result;
}

Object* Resources::FindFileAsset(const std::string& contentPath) const {
  const auto it = _fileAssets.find(contentPath);
  return it == _fileAssets.end() ? nullptr : Object::Find(it->second);
}

void Resources::AdoptFileAsset(const std::string& contentPath, std::unique_ptr<Object> asset) {
  _fileAssets[contentPath] = asset->Handle();
  _owned.push_back(std::move(asset));
}

std::optional<std::filesystem::path> Resources::ContentFile(const std::string& relativePath) const {
  const std::filesystem::path p(relativePath);
  // On Windows "C:a.glb" has a root name and "/a.glb" a root directory although neither is
  // absolute, and joining either to the content folder could drop that folder from the result.
  if (relativePath.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory())
    return std::nullopt;
  // Whole parts are compared: "a/../b" is refused, while "a..b" passes.
  for (const auto& part : p) {
    if (part == "..") return std::nullopt;
  }
  return ContentDirectory() / p;
}

void Resources::ReleaseDestroyed() {
  std::erase_if(_owned, [](const auto& o) { return o->IsDestroyed(); });
  _templates->ReleaseDestroyed();
}

// Destroys the assets while the memory of all of them is still there and frees it afterwards, so
// destruction code can still reach another asset.
void Resources::Clear() {
  _templates->DestroyAll();
  for (auto& o : _owned)
    Object::Destroy(o.get());
  _owned.clear();
  _cache.clear();
  _fileAssets.clear();
}

}  // namespace Engine
