#include "gameplay/StandInJoint.h"

#include "gameplay/GameManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/ScreenRect.h"

namespace {

// The current level, when one is being played.
GameManager* PlayedLevel() {
  GameManager* level = GameManager::Instance();
  return level && level->GameStarted ? level : nullptr;
}

void SetShown(const Engine::Ref<Engine::Button>& button, bool shown) {
  if (button && button->GetSceneObject().ActiveSelf() != shown) button->GetSceneObject().SetActive(shown);
}

}  // namespace

void StandInJoint::Awake() {
  SetShown(goodCrackButton, false);  // until a level is played
  SetShown(badCrackButton, false);
  if (goodCrackButton) goodCrackButton->OnClick.Add(this, &StandInJoint::OnGoodCrack);
  if (badCrackButton) badCrackButton->OnClick.Add(this, &StandInJoint::OnBadCrack);
}

void StandInJoint::Update() {
  const bool playing = PlayedLevel() != nullptr;
  SetShown(goodCrackButton, playing);
  SetShown(badCrackButton, playing);
}

void StandInJoint::OnGoodCrack() {
  GameManager* level = PlayedLevel();
  if (!level) return;  // a second tap in the same frame: the level has ended already
  const Engine::ScreenRect* rect = goodCrackButton->GetComponent<Engine::ScreenRect>();
  const Engine::Vector2 point = rect ? rect->ScreenRectangle().Center() : Engine::Vector2{};
  level->IncrementCoin({point.x, point.y, 0});
  level->CompleteLevel(GOOD_CRACK_MENU_DELAY);
}

void StandInJoint::OnBadCrack() {
  if (GameManager* level = PlayedLevel()) level->FailLevel(BAD_CRACK_MENU_DELAY);
}

void StandInJoint::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<StandInJoint>("StandInJoint")
      .Field("goodCrackButton", &StandInJoint::goodCrackButton)
      .Field("badCrackButton", &StandInJoint::badCrackButton);
}
