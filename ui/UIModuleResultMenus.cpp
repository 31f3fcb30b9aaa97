// The interface module's result menus and the celebration.

#include "ui/UIModule.h"

namespace KelTemplateNamespace {

// PENDING(result-menus): the menus' actions, sequences and the confetti, and the variants' effects on
// the menus' objects.
void UIModule::PlayCelebrationParticles() {}
void UIModule::ClearCelebrationParticles() {}
void UIModule::SetLevelCompleteMenuType(LevelCompleteMenu type) {
  m_levelCompleteMenuType = type;
}
void UIModule::SetLevelFailedMenuType(LevelFailedMenu type) {
  m_levelFailedMenuType = type;
}
void UIModule::SetBonusLevelRewardMenuType(BonusLevelRewardMenu type) {
  m_bonusLevelRewardMenuType = type;
}

}  // namespace KelTemplateNamespace
