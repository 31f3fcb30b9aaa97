/*
 * Solid contacts and trigger contacts end in the same three phase methods, which check the phase
 * switch and the tag and then start a coroutine that waits and calls the kind's Act. The phase
 * methods are virtual so that a kind can watch contacts as well as act on them; CheckObject does
 * this to remember exits. Registration stands at the end, where each concrete kind adds the shared
 * fields to its own.
 */
#include "gameplay/InteractiveObject.h"

#include <algorithm>

#include "core/PooledWaits.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"

// ---- InteractiveObject

bool InteractiveObject::CheckTag(std::string_view tag) const {
  // With an empty tag list nothing matches, so no contact starts an interaction.
  return std::find(InteractTags.begin(), InteractTags.end(), tag) != InteractTags.end();
}

void InteractiveObject::StartInteract(Engine::SceneObject* obj) {
  StartRoutine(Interact(obj));
}

void InteractiveObject::ObjectEntered(Engine::SceneObject& obj) {
  StartIfAccepted(Enter, obj);
}
void InteractiveObject::ObjectStaying(Engine::SceneObject& obj) {
  StartIfAccepted(Stay, obj);
}
void InteractiveObject::ObjectExited(Engine::SceneObject& obj) {
  StartIfAccepted(Exit, obj);
}

// The switch is tested first, so a phase that is off costs no tag search at each contact step.
void InteractiveObject::StartIfAccepted(bool phase, Engine::SceneObject& obj) {
  if (phase && CheckTag(obj.Tag())) StartInteract(&obj);
}

// The Ref is taken by value so that the coroutine holds its own through the wait and can notice
// that the object was destroyed; a raw pointer would dangle.
Engine::Routine InteractiveObject::Interact(Engine::Ref<Engine::SceneObject> obj) {
  co_await KelTemplateNamespace::PooledWaits::Wait(InteractDelay);
  Act(obj.Get());
}

void InteractiveObject::OnCollisionEnter(const Engine::Collision& collision) {
  if (collision.OtherObject) ObjectEntered(*collision.OtherObject);
}
void InteractiveObject::OnCollisionStay(const Engine::Collision& collision) {
  if (collision.OtherObject) ObjectStaying(*collision.OtherObject);
}
void InteractiveObject::OnCollisionExit(const Engine::Collision& collision) {
  if (collision.OtherObject) ObjectExited(*collision.OtherObject);
}
void InteractiveObject::OnTriggerEnter(const Engine::Collision& other) {
  OnCollisionEnter(other);
}
void InteractiveObject::OnTriggerStay(const Engine::Collision& other) {
  OnCollisionStay(other);
}
void InteractiveObject::OnTriggerExit(const Engine::Collision& other) {
  OnCollisionExit(other);
}

// ---- the kinds

void AnimatorControllerObject::Act(Engine::SceneObject* /*obj*/) {
  if (!TargetAnimator) {
    Engine::Log::Error("AnimatorControllerObject on '" + GetSceneObject().Name() +
                       "' has no TargetAnimator; the trigger '" + TriggerName + "' is not set");
    return;
  }
  TargetAnimator->SetTrigger(TriggerName);
}

// The flag changes whatever the phase switches say, so an exit counts even with Exit off. With
// only Enter on and a delay of 2 s, an entry at 0 s and an exit at 1 s report null at 2 s; a new
// entry at 1.5 s makes that report carry the object again.
void CheckObject::ObjectEntered(Engine::SceneObject& obj) {
  InteractiveObject::ObjectEntered(obj);
  _exited = false;
}

void CheckObject::ObjectExited(Engine::SceneObject& obj) {
  InteractiveObject::ObjectExited(obj);
  _exited = true;
}

void CheckObject::Act(Engine::SceneObject* obj) {
  CheckObjectEvent.Invoke(_exited ? nullptr : obj);
}

void EventInvokerObject::Act(Engine::SceneObject* /*obj*/) {
  Event.Invoke();
}

void FinishObject::Act(Engine::SceneObject* /*obj*/) {
  Engine::Haptics::Current().Play(Engine::HapticKind::Success);
}

// ---- registration

void AnimatorControllerObject::RegisterType() {
  auto type =
      Engine::TypeRegistry::Instance().Component<AnimatorControllerObject>("AnimatorControllerObject");
  // The abstract base is not registered itself, so without this call the kind's registration would
  // lack the tags, phases and delay.
  RegisterBaseFields(type);
  type.Field("TargetAnimator", &AnimatorControllerObject::TargetAnimator)
      .Field("TriggerName", &AnimatorControllerObject::TriggerName);
}

void CheckObject::RegisterType() {
  auto type = Engine::TypeRegistry::Instance().Component<CheckObject>("CheckObject");
  RegisterBaseFields(type);
}

void EventInvokerObject::RegisterType() {
  auto type = Engine::TypeRegistry::Instance().Component<EventInvokerObject>("EventInvokerObject");
  RegisterBaseFields(type);
}

void FinishObject::RegisterType() {
  auto type = Engine::TypeRegistry::Instance().Component<FinishObject>("FinishObject");
  RegisterBaseFields(type);
}
