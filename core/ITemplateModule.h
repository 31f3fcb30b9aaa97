#pragma once
// The steps in which the root calls its modules. The core sits below every module but the animation
// one, so it reaches them through this interface instead of their headers; a module overrides the
// steps it takes part in and inherits doing nothing for the others.

#include <string>

namespace KelTemplateNamespace {

class ITemplateModule {
 public:
  virtual ~ITemplateModule() = default;

  // The root has been created and has published its modules (analytics starts here).
  virtual void OnTemplateCreated() {}
  // Installs the configuration asset of that name. A missing asset, or one of another type, changes nothing.
  virtual void LoadConfiguration(const std::string& /*resourceName*/) {}
  // A level closes, just before the next scene loads (the interface ends its celebration here).
  virtual void OnLevelClosing() {}
};

}  // namespace KelTemplateNamespace
