#pragma once
// A pool of engine objects (components or scene objects) used in bursts. Entries may be destroyed
// behind the pool's back (they die with their scene); Pop skips them. Pop takes from the end and
// Push sends a random earlier entry to the end, so an object just pushed into a pool that already
// held entries is never the next one handed out.

#include <functional>
#include <type_traits>
#include <vector>

#include "core/ExtensionFunctions.h"
#include "core/KelTemplate.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/services/Random.h"

namespace KelTemplateNamespace {

template <class T>
class SimplePool {
  static_assert(std::is_base_of_v<Engine::Object, T>, "pooled objects are engine objects");

 public:
  using Create = std::function<T*()>;
  using Action = std::function<void(T*)>;

  explicit SimplePool(int initialSize, Create createFunction = nullptr, Action onPush = nullptr,
                      Action onPop = nullptr)
      : CreateFunction(std::move(createFunction)), OnPush(std::move(onPush)), OnPop(std::move(onPop)) {
    Pool.reserve(initialSize > 0 ? static_cast<size_t>(initialSize) : 0);
    Populate(initialSize);
  }

  // Creates and pushes objects until the pool holds `capacity` entries.
  void Populate(int capacity) {
    const int n = capacity - Count();
    if (n < 1 || !CreateFunction) return;
    T* first = CreateFunction();
    if (!first) return;
    Push(first);
    for (int i = 1; i < n; ++i)
      Push(CreateFunction());
  }

  T* Pop() {
    T* result = nullptr;
    while (!Pool.empty() && !result) {
      result = Pool.back().Get();
      Pool.pop_back();
    }
    if (!result && CreateFunction) result = CreateFunction();
    if (result && OnPop) OnPop(result);
    return result;
  }

  void Push(T* obj) {
    if (Engine::Object::IsNone(obj)) return;
    if (OnPush) OnPush(obj);
    if (Pool.empty()) {
      Pool.emplace_back(obj);
      return;
    }
    const int i = Engine::Random::Range(0, Count());
    Pool.push_back(Pool[static_cast<size_t>(i)]);
    Pool[static_cast<size_t>(i)] = obj;
  }

  // Moves idle scene objects to the template root's scene so that they survive scene changes.
  void KeepAliveAcrossScenes() {
    KelTemplate* root = KelTemplate::Instance();
    Engine::Scene* rootScene = root ? root->GetSceneObject().GetScene() : nullptr;
    for (int i = Count() - 1; i >= 0; --i) {
      T* entry = Pool[static_cast<size_t>(i)].Get();
      if (!entry) {
        ExtensionFunctions::RemoveAtFast(Pool, i);
        continue;
      }
      Engine::SceneObject& object = SceneObjectOf(*entry);
      if (object.GetScene() != rootScene) {
        if (object.GetNode().Parent()) object.GetNode().SetParent(nullptr);
        object.KeepAcrossScenes();
      }
    }
  }

  int Count() const { return static_cast<int>(Pool.size()); }

  std::vector<Engine::Ref<T>> Pool;  // idle objects; Pop takes from the end
  Create CreateFunction;
  Action OnPush;
  Action OnPop;

 private:
  static Engine::SceneObject& SceneObjectOf(T& entry) {
    if constexpr (std::is_base_of_v<Engine::Component, T>) {
      return entry.GetSceneObject();
    } else {
      return entry;
    }
  }
};

}  // namespace KelTemplateNamespace
