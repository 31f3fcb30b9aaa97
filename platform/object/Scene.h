#pragma once
// A scene: the top-level scene objects it owns, and its place in the build list.
// Only live scenes run the component lifecycle; the resource cache keeps its templates in a scene
// that is not live, so their components are never woken.

#include <memory>
#include <string>
#include <vector>

#include "platform/assert/Assert.h"

namespace Engine {

class SceneObject;

class Scene {
 public:
  Scene(std::string name, int buildIndex, std::string path, bool live);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  int BuildIndex() const { return _buildIndex; }  // -1 when the scene is not in the build list
  const std::string& Path() const { return _path; }
  bool IsLive() const { return _live; }

  int RootCount() const { return static_cast<int>(_roots.size()); }
  SceneObject* GetRoot(int index) const {
    KEL_ASSERT(index >= 0 && index < RootCount(), "root index out of range");
    return _roots[static_cast<size_t>(index)].get();
  }
  // Destroys every top-level object (and so everything in the scene), also those that the
  // destruction steps themselves create in the scene.
  void DestroyAll();
  // Frees destroyed objects and components anywhere in the scene.
  void ReleaseDestroyed();

 private:
  friend class Node;
  friend class SceneObject;
  std::string _name;
  int _buildIndex;
  std::string _path;
  bool _live;
  std::vector<std::unique_ptr<SceneObject>> _roots;
};

}  // namespace Engine
