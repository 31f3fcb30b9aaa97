#pragma once
// A booted world with small fixtures of the patient's pieces read from scene text, as level scenes
// hold them: skinned meshes without a mesh have as many blend shapes as their weight lists.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/object/SceneObject.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"

namespace CharacterTests {

// Adds the objects (a comma-separated list of object entries) to the active scene; their creation
// steps run inside the call.
inline std::vector<Engine::SceneObject*> Load(const std::string& objects) {
  return Engine::SceneLoader::LoadText(R"({"objects": [)" + objects + "]}", "fixture.json",
                                       Engine::SceneManager::Current().ActiveScene());
}

// The component of the last-loaded top-level object of that name.
template <class T>
T& Get(const std::string& name) {
  Engine::Scene& scene = Engine::SceneManager::Current().ActiveScene();
  for (int i = scene.RootCount() - 1; i >= 0; --i) {
    Engine::SceneObject* root = scene.GetRoot(i);
    if (root->Name() != name) continue;
    if (T* found = root->GetComponent<T>()) return *found;
  }
  throw std::logic_error("no " + name + " with that component in the scene");
}

inline std::vector<float> Weights(const std::string& skin) {
  const auto& mesh = Get<Engine::SkinnedMeshRenderer>(skin);
  std::vector<float> weights;
  for (int i = 0; i < mesh.BlendShapeCount(); ++i)
    weights.push_back(mesh.GetBlendShapeWeight(i));
  return weights;
}

class CharacterWorld : public ::testing::Test {
 protected:
  CharacterWorld() : w(Testing::Booted()) { w.Step(); }
  Testing::TestWorld w;
};

// An object entry with a skinned mesh (component id `id`) whose blend shapes start at `weights`.
inline std::string Skin(const std::string& name, int id, const std::string& weights) {
  return R"({"name": ")" + name + R"(", "components": [{"id": )" + std::to_string(id) +
         R"(, "type": "SkinnedMeshRenderer", "fields": {"m_BlendShapeWeights": )" + weights + "}}]}";
}

}  // namespace CharacterTests
