/*
 * Sets both boot functions, replacing any the caller gave, and passes the other options through
 * unchanged.
 */
#include "tests/support/BootedWorld.h"

#include "core/TemplateRegistration.h"
#include "template/TemplateComposition.h"

namespace Testing {

TestWorldOptions Booted(TestWorldOptions options) {
  options.RegisterTypes = &KelTemplateNamespace::RegisterTypes;
  options.InstallStartupHooks = &KelTemplateNamespace::InstallStartupHooks;
  return options;
}

}  // namespace Testing
