#pragma once
// Components that receive the four level lifecycle notifications. Every instance whose creation
// step has run and whose destruction step has not is listed, in registration order.

#include <vector>

#include "platform/object/Component.h"

namespace KelTemplateNamespace {

class KelBehaviour : public Engine::Component {
 public:
  // Broadcasts walk the list by position, re-reading its length before each step, so a behaviour
  // registered during a broadcast is reached by it too.
  static void TriggerLevelInitialized();
  static void TriggerLevelStarted();
  static void TriggerLevelFinished(bool success);
  static void TriggerLevelClosed();

  // Null where a behaviour was destroyed during a broadcast that is still under way.
  static const std::vector<KelBehaviour*>& Behaviours() { return List(); }

 protected:
  virtual void OnLevelInitialized() {}
  virtual void OnLevelStarted() {}
  virtual void OnLevelFinished(bool /*success*/) {}
  virtual void OnLevelClosed() {}

  // Derived classes that override these call the base first.
  void Awake() override;
  void OnDestroy() override;

 private:
  static std::vector<KelBehaviour*>& List();
  template <class Hook>
  static void Broadcast(Hook hook);

  static inline int _broadcasts = 0;  // broadcasts under way (a hook may raise another)
};

}  // namespace KelTemplateNamespace
