// The interface module's coin counter and flying coins.

#include "ui/UIModule.h"

namespace KelTemplateNamespace {

// PENDING(coins): the counter's labels and pulse, and the flying coins.
void UIModule::SetTotalCoins(int64_t totalCoins, bool) {
  _displayedTotalCoins = totalCoins;
}
void UIModule::SpawnCollectedCoins(Engine::Vector2, int, int, float, float) {}

}  // namespace KelTemplateNamespace
