#pragma once
// Level-building pieces that react when an object with one of their tags touches them, by solid
// contact or in a trigger volume: after InteractDelay seconds of game time each kind acts once.
//
//   AnimatorControllerObject  sets a trigger on a state animator (a bell swings)
//   CheckObject               reports the object, or none when it left again before the delay ended
//   EventInvokerObject        raises an event for scene code
//   FinishObject              plays the Success haptic
//
// Enter, Stay and Exit choose the contact phases that start an interaction. Every accepted phase
// starts a timed sequence of its own on the component, none is merged with another: a stay comes in
// every physics step, so Stay starts one per step while the contact lasts. The sequences end with
// the component (or when its object is switched off). A contact whose other object was destroyed has
// no object left to act on and is not routed.

#include <string>
#include <string_view>
#include <vector>

#include "platform/loop/Routine.h"
#include "platform/object/Component.h"
#include "platform/object/Event.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/Collision.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/StateAnimator.h"

class InteractiveObject : public Engine::Component,
                          public Engine::ICollisionHandler,
                          public Engine::ITriggerHandler {
 public:
  // editor-set
  std::vector<std::string> InteractTags;  // tags of the objects that count
  bool Enter = false;                     // which contact phases start an interaction
  bool Stay = false;
  bool Exit = false;
  float InteractDelay = 0;  // seconds of game time before the interaction acts

  bool CheckTag(std::string_view tag) const;  // exact and case-sensitive
  // Starts an interaction with `obj` at once, whatever its tag and whatever the phases say.
  void StartInteract(Engine::SceneObject* obj);

  template <class T>
  static void RegisterBaseFields(Engine::TypeRegistry::Builder<T>& type) {
    type.Field("InteractTags", &InteractiveObject::InteractTags)
        .Field("Enter", &InteractiveObject::Enter)
        .Field("Stay", &InteractiveObject::Stay)
        .Field("Exit", &InteractiveObject::Exit)
        .Field("InteractDelay", &InteractiveObject::InteractDelay);
  }

 protected:
  // the contact phases, each starting an interaction when its flag is set and the tag counts
  virtual void ObjectEntered(Engine::SceneObject& obj);
  virtual void ObjectStaying(Engine::SceneObject& obj);
  virtual void ObjectExited(Engine::SceneObject& obj);
  // What the kind does once the delay is over; `obj` is null when it was destroyed meanwhile.
  virtual void Act(Engine::SceneObject* obj) = 0;

 private:
  void OnCollisionEnter(const Engine::Collision& collision) override;
  void OnCollisionStay(const Engine::Collision& collision) override;
  void OnCollisionExit(const Engine::Collision& collision) override;
  void OnTriggerEnter(const Engine::Collision& other) override;
  void OnTriggerStay(const Engine::Collision& other) override;
  void OnTriggerExit(const Engine::Collision& other) override;

  void StartIfAccepted(bool phase, Engine::SceneObject& obj);
  Engine::Routine Interact(Engine::Ref<Engine::SceneObject> obj);  // waits the delay, then acts
};

class AnimatorControllerObject final : public InteractiveObject {
 public:
  // editor-set
  Engine::Ref<Engine::StateAnimator> TargetAnimator;
  std::string TriggerName;

  static void RegisterType();

 protected:
  void Act(Engine::SceneObject* obj) override;
};

class CheckObject final : public InteractiveObject {
 public:
  // The object whose interaction ended, or null when an exit came after its latest entry.
  Engine::Event<Engine::SceneObject*> CheckObjectEvent;

  static void RegisterType();

 protected:
  void ObjectEntered(Engine::SceneObject& obj) override;
  void ObjectExited(Engine::SceneObject& obj) override;
  void Act(Engine::SceneObject* obj) override;

 private:
  bool _exited = false;  // an exit was seen since the latest entry
};

class EventInvokerObject final : public InteractiveObject {
 public:
  Engine::Event<> Event;

  static void RegisterType();

 protected:
  void Act(Engine::SceneObject* obj) override;
};

class FinishObject final : public InteractiveObject {
 public:
  static void RegisterType();

 protected:
  void Act(Engine::SceneObject* obj) override;
};
