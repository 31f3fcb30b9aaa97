/*
 * Owns the top-level objects of a scene, destroys them in rounds and later frees those marked as
 * destroyed.
 */
#include "platform/object/Scene.h"

#include "platform/object/SceneObject.h"

namespace Engine {

Scene::Scene(std::string name, int buildIndex, std::string path, bool live)
    : _name(std::move(name)), _buildIndex(buildIndex), _path(std::move(path)), _live(live) {}

Scene::~Scene() {
  DestroyAll();
  _roots.clear();
}

void Scene::DestroyAll() {
  // A few rounds: a destruction step may create objects here (a spawner's OnDestroy).
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    for (size_t i = _roots.size(); i-- > 0;) {
      // The bound is tested again because a destruction step may move a root to another scene and
      // so shorten the list.
      if (i < _roots.size() && !_roots[i]->IsDestroyed()) {
        Object::Destroy(_roots[i].get());
        any = true;
      }
    }
    if (!any) return;
  }
}

void Scene::ReleaseDestroyed() {
  std::erase_if(_roots, [](const auto& r) { return r->IsDestroyed(); });
  for (auto& r : _roots)
    r->ReleaseDestroyed();
}

}  // namespace Engine
