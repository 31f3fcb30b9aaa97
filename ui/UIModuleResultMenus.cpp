// The interface module's result menus and the celebration.

#include "ui/UIModule.h"

namespace KelTemplateNamespace {

// PENDING(result-menus): the menus' actions, sequences and the confetti.
void UIModule::PlayCelebrationParticles() {}
void UIModule::ClearCelebrationParticles() {}

}  // namespace KelTemplateNamespace
