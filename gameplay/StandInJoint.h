#pragma once
// A stand-in for the neck controller until the patient exists: a sideways drag on the level's drag
// surface moves the gauge's stick (it stays where the drag leaves it), and the gauge's dwelled score
// ends the level as a crack would: a good zone pays coins from the stick and completes the level
// after 3 s, a bad one fails it after 7 s. Drags count only while a level is played.

#include "gameplay/CrackMonitor.h"
#include "gameplay/OnDragInput.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class StandInJoint : public Engine::Component {
 public:
  static constexpr float GOOD_CRACK_MENU_DELAY = 3;  // seconds, as the neck's crack waits
  static constexpr float BAD_CRACK_MENU_DELAY = 7;
  static constexpr float FULL_STICK_SCREEN_FRACTION = 0.75f;  // of the screen width, dragged sideways

  float StickPosition() const { return _stickPosition; }  // -1 .. 1

  static void RegisterType();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;  // writes the stick position to the gauge

 private:
  void OnDrag(const Engine::PointerEventData& event);
  void OnCrackScore(int score);

  // editor-set
  Engine::Ref<OnDragInput> dragInput;
  Engine::Ref<CrackMonitor> crackMonitor;

  float _stickPosition = 0;
};
