/*
 * Turns drags into a stick position and dwelled scores into the end of the level. OnDrag adds to
 * _stickPosition, Update passes it to the monitor, and the monitor's score event comes back
 * through OnCrackScore, which tells the GameManager. The listeners are attached only while the
 * component is enabled.
 */
#include "gameplay/StandInJoint.h"

#include <algorithm>

#include "gameplay/GameManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"
#include "platform/ui/ScreenRect.h"

namespace {

// The current level, when one is being played.
GameManager* PlayedLevel() {
  GameManager* level = GameManager::Instance();
  return level && level->GameStarted ? level : nullptr;
}

}  // namespace

void StandInJoint::OnEnable() {
  if (dragInput) dragInput->PointerEventDataEvent.Add(this, &StandInJoint::OnDrag);
  if (crackMonitor) crackMonitor->CrackSuccesedScoreEvent.Add(this, &StandInJoint::OnCrackScore);
}

void StandInJoint::OnDisable() {
  if (dragInput) dragInput->PointerEventDataEvent.Remove(this, &StandInJoint::OnDrag);
  if (crackMonitor) crackMonitor->CrackSuccesedScoreEvent.Remove(this, &StandInJoint::OnCrackScore);
}

// Not tied to play: once the level has ended, the stick stays where the last drag left it.
void StandInJoint::Update() {
  if (crackMonitor) crackMonitor->UpdateStickPosition(_stickPosition);
}

void StandInJoint::OnDrag(const Engine::PointerEventData& event) {
  if (!PlayedLevel()) return;
  const float fullStick = FULL_STICK_SCREEN_FRACTION * static_cast<float>(Engine::Display::Current().Width());
  if (fullStick <= 0) return;
  // If fullStick is 400 pixels, a drag of 100 to the right adds 0.25. Clamping the sum means a
  // drag back takes effect at once, however far the finger overshot.
  _stickPosition = std::clamp(_stickPosition + event.Delta.x / fullStick, -1.0f, 1.0f);
}

void StandInJoint::OnCrackScore(int score) {
  GameManager* level = PlayedLevel();
  if (!level || score == 0) return;  // the level has ended already, or no result yet
  if (score < 0) {
    level->FailLevel(BAD_CRACK_MENU_DELAY);
    return;
  }
  const Engine::ScreenRect* stick = crackMonitor->Stick.Get();
  const Engine::Vector2 point = stick ? stick->ScreenRectangle().Center() : Engine::Vector2{};
  level->IncrementCoin({point.x, point.y, 0});
  // This clears GameStarted, so when the monitor repeats the score next frame, PlayedLevel() is
  // null and no second payment is made.
  level->CompleteLevel(GOOD_CRACK_MENU_DELAY);
}

void StandInJoint::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<StandInJoint>("StandInJoint")
      .Field("dragInput", &StandInJoint::dragInput)
      .Field("crackMonitor", &StandInJoint::crackMonitor);
}
