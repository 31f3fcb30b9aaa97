#pragma once
// Assets and templates by resource name, read from the content folder's resources/ on first use
// and cached. A file holds either an asset ({"type": ..., "fields": {...}}) or a template (an
// object tree, as in a scene file; its first top-level object is the template). Templates live in
// a scene that is not live, so their components never run; copies made with Instantiate do.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/Asset.h"

namespace Engine {

class Resources {
 public:
  explicit Resources(std::filesystem::path directory);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  static Resources& Current();

  // The resource of that name if it is a T: an asset type, a component type (the template's
  // component) or SceneObject (the template itself). Null when missing or of another type;
  // a file that exists but cannot be read is also logged.
  template <class T>
  T* Load(const std::string& name) {
    Object* o = LoadObject(name);
    if constexpr (std::is_base_of_v<Component, T>) {
      auto* so = dynamic_cast<SceneObject*>(o);
      return so ? so->GetComponent<T>() : nullptr;
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  Object* LoadObject(const std::string& name);

  // Keeps an asset made at run time alive for the rest of the run.
  template <class T>
  T* Adopt(std::unique_ptr<T> asset) {
    T* raw = asset.get();
    _owned.push_back(std::move(asset));
    return raw;
  }

  // Assets made from content files outside the resources folder (models), by content path, kept
  // like every other asset until Clear.
  Object* FindFileAsset(const std::string& contentPath) const;
  void AdoptFileAsset(const std::string& contentPath, std::unique_ptr<Object> asset);

  const std::filesystem::path& Directory() const { return _directory; }
  // The content folder that holds the resources folder; files named by assets are relative to it.
  std::filesystem::path ContentDirectory() const { return _directory.parent_path(); }
  // The file a content path names, or nothing when the path would leave the content folder
  // (absolute, or climbing with "..").
  std::optional<std::filesystem::path> ContentFile(const std::string& relativePath) const;
  // Frees assets destroyed since the last call; templates are freed with their scene.
  void ReleaseDestroyed();
  void Clear();

 private:
  std::filesystem::path _directory;
  std::unordered_map<std::string, ObjectHandle> _cache;
  std::unordered_map<std::string, ObjectHandle> _fileAssets;
  std::vector<std::unique_ptr<Object>> _owned;
  std::unique_ptr<Scene> _templates;
  std::unordered_set<std::string> _loadingTemplates;
};

}  // namespace Engine
