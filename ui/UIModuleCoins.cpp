// The interface module's coin counter and flying coins.

#include "ui/UIModule.h"

namespace KelTemplateNamespace {

// PENDING(coins): the flying coins.
void UIModule::SpawnCollectedCoins(Engine::Vector2, int, int, float, float) {}

}  // namespace KelTemplateNamespace
