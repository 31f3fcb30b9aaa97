/*
 * Keeps one active and one persistent scene and swaps the active one by build index. LoadScene
 * only records the index; ApplyPendingLoad later hands it to LoadNow, which empties the old scene,
 * parks it in _unloaded, then creates, fills and announces the new one. ReleaseUnloaded frees the
 * parked scenes.
 */
#include "platform/scene/SceneManager.h"

#include "platform/object/ObjectTable.h"
#include "platform/object/SceneObject.h"
#include "platform/assert/Assert.h"
#include "platform/services/Log.h"

namespace Engine {

namespace {
SceneManager* g_current = nullptr;
}

// Both scenes are live and have build index -1, so ActiveScene works before anything is loaded.
SceneManager::SceneManager()
    : _active(std::make_unique<Scene>("Untitled", -1, "", true)),
      _persistent(std::make_unique<Scene>("KeptAcrossScenes", -1, "", true)) {
  g_current = this;
}

SceneManager::~SceneManager() {
  // A manager made after this one has taken the place over and keeps it.
  if (g_current == this) g_current = nullptr;
}

SceneManager& SceneManager::Current() {
  KEL_ASSERT(g_current, "no scene manager exists: the world makes one");
  return *g_current;
}

int SceneManager::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < _buildList.size(); ++i) {
    // With duplicate names the first entry wins.
    if (_buildList[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string SceneManager::ScenePath(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) return {};
  return _buildList[static_cast<size_t>(buildIndex)].Path;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return false;
  }
  // A later request before the swap replaces this one.
  _pending = buildIndex;
  return true;
}

bool SceneManager::LoadScene(const std::string& name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + name + "' is not in the build list");
    return false;
  }
  _pending = index;
  return true;
}

void SceneManager::ApplyPendingLoad() {
  if (_pending < 0) return;
  const int index = _pending;
  // Cleared before loading, so that a load requested while the new scene is being filled stays
  // pending for the next call.
  _pending = -1;
  LoadNow(index);
}

void SceneManager::LoadNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return;
  }
  // The old scene goes first, with its destruction steps, so the new one starts clean. Its memory
  // stays until the end of the frame, like every destroyed object's.
  _active->DestroyAll();
  // _active is null from here until the new scene is assigned.
  _unloaded.push_back(std::move(_active));
  const BuildListEntry& entry = _buildList[static_cast<size_t>(buildIndex)];
  _active = std::make_unique<Scene>(entry.Name, buildIndex, entry.Path, true);
  // _active is already the new scene, so code run by the filler gets it from ActiveScene.
  if (_filler) _filler(*_active);
  ActiveSceneChanged.Invoke(*_active);
}

void SceneManager::DestroyAll() {
  _active->DestroyAll();
  _persistent->DestroyAll();
}

}  // namespace Engine
