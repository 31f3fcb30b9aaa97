#pragma once
// Scenes in the build and the active scene. A load asked for during a frame replaces the active
// scene at the start of the next frame; objects kept across scenes live in the persistent scene,
// which is never unloaded.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Event.h"
#include "platform/object/Scene.h"

namespace Engine {

struct BuildListEntry {
  std::string Name;  // the scene's name, used by load-by-name
  std::string Path;  // file under the content folder
};

class SceneManager {
 public:
  // Fills a new scene with the objects of its file; set by the world.
  using SceneFiller = std::function<void(Scene& scene)>;

  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  static SceneManager& Current();

  void SetBuildList(std::vector<BuildListEntry> entries) { _buildList = std::move(entries); }
  const std::vector<BuildListEntry>& BuildList() const { return _buildList; }
  int SceneCountInBuild() const { return static_cast<int>(_buildList.size()); }
  int BuildIndexOf(const std::string& name) const;  // -1 when not in the build
  std::string ScenePath(int buildIndex) const;      // "" when out of range
  void SetSceneFiller(SceneFiller filler) { _filler = std::move(filler); }

  Scene& ActiveScene() { return *_active; }
  Scene& PersistentScene() { return *_persistent; }

  // Asks for a scene; returns false (and logs) when it is not in the build.
  bool LoadScene(int buildIndex);
  bool LoadScene(const std::string& name);
  bool HasPendingLoad() const { return _pending >= 0; }

  // Replaces the active scene now with the pending one. Called by the loop at the start of a frame.
  void ApplyPendingLoad();
  // Replaces the active scene now; used at start-up.
  void LoadNow(int buildIndex);
  // Destroys every scene object, persistent ones too; used when the world shuts down.
  void DestroyAll();
  // Frees the scenes replaced this frame. Called by the loop at the end of the frame, after the
  // timed sequences of their components are gone.
  void ReleaseUnloaded() { _unloaded.clear(); }

  // Raised after the new scene's objects exist.
  Event<Scene&> ActiveSceneChanged;

 private:
  std::vector<BuildListEntry> _buildList;
  SceneFiller _filler;
  std::unique_ptr<Scene> _active;
  std::unique_ptr<Scene> _persistent;
  std::vector<std::unique_ptr<Scene>> _unloaded;  // replaced, destroyed, not yet freed
  int _pending = -1;
};

}  // namespace Engine
