#pragma once
// A stand-in for the crack controllers until the crack levels exist: two buttons on the level
// scene's canvas end the level as a good crack would (coins from the button, completed after 3 s) or
// as a bad one would (failed after 7 s), so the result menus can be played. They show only while a
// level is played. The crack controllers replace this component.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Button.h"

class StandInJoint : public Engine::Component {
 public:
  static constexpr float GOOD_CRACK_MENU_DELAY = 3;  // seconds, as the neck's crack waits
  static constexpr float BAD_CRACK_MENU_DELAY = 7;

  static void RegisterType();

 protected:
  void Awake() override;
  void Update() override;  // the buttons follow GameManager::GameStarted

 private:
  void OnGoodCrack();
  void OnBadCrack();

  // editor-set
  Engine::Ref<Engine::Button> goodCrackButton;
  Engine::Ref<Engine::Button> badCrackButton;
};
