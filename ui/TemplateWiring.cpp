// How the interface module plugs into the template root: the root's accessor for it, defined here
// where its type is complete, and the step the root calls on it.

#include "core/KelTemplate.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

UIModule* KelTemplate::UI() {
  return static_cast<UIModule*>(_ui.Get());
}

void UIModule::OnLevelClosing() {
  ClearCelebrationParticles();
}

}  // namespace KelTemplateNamespace
