#include "tests/support/BootedWorld.h"

#include "core/TemplateRegistration.h"
#include "template/TemplateComposition.h"

namespace Testing {

TestWorldOptions Booted(TestWorldOptions options) {
  options.registerTypes = &KelTemplateNamespace::RegisterTypes;
  options.installStartupHooks = &KelTemplateNamespace::InstallStartupHooks;
  return options;
}

}  // namespace Testing
