#pragma once
// The base of the crack controllers (neck, spine, arm). A controller turns the patient's joint by the
// player's input, lets it drift back to rest, writes the joint's deflection to the gauge as a stick
// position every frame and reacts to the score the gauge raises.
//
// While the component is enabled it listens to its input's pointer events and to the gauge's scores;
// ControllerEnabling is a flag of its own (the joint's spring-back, a break switches it off) that
// disabling the component leaves alone.

#include "gameplay/CrackMonitor.h"
#include "gameplay/EventSystemInput.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/PointerEvents.h"

class CrackController : public Engine::Component {
 public:
  bool ControllerEnabling() const { return _enabling; }
  virtual void ChangeControllerEnabling(bool value) { _enabling = value; }

  // what each controller supplies
  virtual void ReturnToFirstLocation() = 0;                                // every frame: drift back to rest
  virtual void UpdateLocation(const Engine::PointerEventData& event) = 0;  // an input event
  virtual void CrackSuccesedScore(int score) = 0;                          // a dwelled score (0: none)
  virtual float GetStickPositionRaw() = 0;                                 // the deflection; 0 at rest

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;  // the spring-back, then the stick

  // The base's fields, for the derived types' registration.
  template <class T>
  static void RegisterBaseFields(Engine::TypeRegistry::Builder<T>& type) {
    type.Field("eventSystemInput", &CrackController::eventSystemInput)
        .Field("crackMonitor", &CrackController::crackMonitor);
  }

  // editor-set
  Engine::Ref<EventSystemInput> eventSystemInput;
  Engine::Ref<CrackMonitor> crackMonitor;

 private:
  bool _enabling = false;
};
