#pragma once
// Collects the required references a component lacks and names them all in one error line, so a
// level designer sees at once everything to fill in:
//   ReferenceCheck check("CrackHeadController", *this);
//   check.Need(IKTarget, "IKTarget").Need(NeckSkinnedMesh, "NeckSkinnedMesh");
//   if (!check.Passed("the neck stays still")) ...

#include <string>

#include "platform/object/Component.h"
#include "platform/object/SceneObject.h"
#include "platform/services/Log.h"

class ReferenceCheck {
 public:
  ReferenceCheck(const char* type, const Engine::Component& component)
      : _what(std::string(type) + " on '" + component.GetSceneObject().Name() + "'") {}

  template <class Reference>
  ReferenceCheck& Need(const Reference& reference, const char* field) {
    if (!reference) _missing += std::string(_missing.empty() ? "" : ", ") + field;
    return *this;
  }

  // True when nothing is missing; otherwise logs the missing fields and what follows from it.
  bool Passed(const char* consequence) const {
    if (_missing.empty()) return true;
    Engine::Log::Error(_what + " is missing " + _missing + "; " + consequence);
    return false;
  }

 private:
  std::string _what;
  std::string _missing;
};
