#pragma once
// Routes the primary pointer (the first finger, or the left mouse button) to one MouseInput every
// frame, except while that pointer is over an interface object: a press on a button is not a
// gameplay press. The mouse counts as the finger here, so a desktop player clicking a menu button
// gets what a phone player tapping it gets.

#include "core/SingletonBehaviour.h"
#include "gameplay/MouseInput.h"
#include "platform/object/Ref.h"

class InputReceiver : public KelTemplateNamespace::SingletonBehaviour<InputReceiver> {
 public:
  Engine::Ref<MouseInput> GameInput;  // editor-set, required

  static void RegisterType();

 protected:
  void Start() override;  // a receiver without its input says so once
  void Update() override;

 private:
  static bool PrimaryPointerOverInterface();
};
