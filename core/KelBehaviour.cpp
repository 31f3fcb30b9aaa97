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

void KelBehaviour::OnDestroy() {
  auto& list = List();
  const auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
}

void KelBehaviour::TriggerLevelInitialized() {
  for (size_t i = 0; i < List().size(); ++i)
    List()[i]->OnLevelInitialized();
}

void KelBehaviour::TriggerLevelStarted() {
  for (size_t i = 0; i < List().size(); ++i)
    List()[i]->OnLevelStarted();
}

void KelBehaviour::TriggerLevelFinished(bool success) {
  for (size_t i = 0; i < List().size(); ++i)
    List()[i]->OnLevelFinished(success);
}

void KelBehaviour::TriggerLevelClosed() {
  for (size_t i = 0; i < List().size(); ++i)
    List()[i]->OnLevelClosed();
}

}  // namespace KelTemplateNamespace
