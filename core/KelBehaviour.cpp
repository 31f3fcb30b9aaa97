#include "core/KelBehaviour.h"

#include <algorithm>

namespace KelTemplateNamespace {

std::vector<KelBehaviour*>& KelBehaviour::List() {
  static std::vector<KelBehaviour*> behaviours = [] {
    std::vector<KelBehaviour*> v;
    v.reserve(8);
    return v;
  }();
  return behaviours;
}

void KelBehaviour::Awake() {
  List().push_back(this);
}

// During a broadcast a destroyed behaviour leaves a null slot, so that no listed behaviour moves
// and the walk reaches every one of them; the slots go when the outermost broadcast ends.
void KelBehaviour::OnDestroy() {
  auto& list = List();
  const auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  if (_broadcasts > 0) {
    *it = nullptr;
  } else {
    list.erase(it);
  }
}

template <class Hook>
void KelBehaviour::Broadcast(Hook hook) {
  struct Walk {
    Walk() { ++_broadcasts; }
    ~Walk() {
      if (--_broadcasts == 0) std::erase(List(), nullptr);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
  } walk;
  for (size_t i = 0; i < List().size(); ++i) {
    if (KelBehaviour* behaviour = List()[i]) hook(*behaviour);
  }
}

void KelBehaviour::TriggerLevelInitialized() {
  Broadcast([](KelBehaviour& b) { b.OnLevelInitialized(); });
}

void KelBehaviour::TriggerLevelStarted() {
  Broadcast([](KelBehaviour& b) { b.OnLevelStarted(); });
}

void KelBehaviour::TriggerLevelFinished(bool success) {
  Broadcast([success](KelBehaviour& b) { b.OnLevelFinished(success); });
}

void KelBehaviour::TriggerLevelClosed() {
  Broadcast([](KelBehaviour& b) { b.OnLevelClosed(); });
}

}  // namespace KelTemplateNamespace
