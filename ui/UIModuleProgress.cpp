// The interface module's progress bar with its stage numbers, and the next-unlock panel. The shop
// keeps the free-unlock bookkeeping; the panel only animates what the shop reports.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/KelTemplate.h"
#include "core/PooledWaits.h"
#include "platform/loop/RoutineRunner.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"
#include "platform/services/Log.h"
#include "services/AudioModule.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

namespace {

constexpr float STAGE_TEXTS_DELAY = 1.3f;    // seconds the finished stage stays on the bar
constexpr float UNLOCK_GROWTH_DELAY = 1.0f;  // seconds before the ring grows
constexpr float SECONDS_PER_UNLOCK_STEP = 1.653f;
constexpr const char* ITEM_UNLOCKED_STATE = "ItemUnlockedText";

// Keeps a sequence waiting while another one runs.
Engine::WaitQuery WhileRunning(Engine::RoutineHandle handle) {
  return {[](void* runner, uint64_t id) {
            return static_cast<Engine::RoutineRunner*>(runner)->IsRunning(Engine::RoutineHandle{id});
          },
          &Engine::World::Current().Routines(), handle.Id};
}

void SwitchObject(Engine::Component* component, bool on) {
  if (component) component->GetSceneObject().SetActive(on);
}

}  // namespace

void UIModule::WireProgressButtons() {
  if (nextUnlockEquipButton) nextUnlockEquipButton->OnClick.Add(this, &UIModule::OnNextUnlockEquipClicked);
}

void UIModule::OnNextUnlockEquipClicked() {
  nextUnlockEquipButton->Interactable = false;
  IShopMenu* shop = ShopScreen();
  if (shop && nextUnlock) shop->EquipItem(*nextUnlock, shop->AutoSaveFreeUnlockProgress());
  if (AudioModule* audio = KelTemplate::Audio())
    audio->PlayButtonClickAudio(AudioModule::ButtonState::Positive);
}

// progress bar

void UIModule::SetProgress(int currentStage, int currentCheckpoint, bool immediately) {
  const int slots = static_cast<int>(progressbarSlots.size());
  if (currentCheckpoint < 0 || currentCheckpoint > slots) {
    Engine::Log::Warning("SetProgress: checkpoint " + std::to_string(currentCheckpoint) +
                         " is outside 0 to " + std::to_string(slots) +
                         " (the progress bar's slots); clamped");
    currentCheckpoint = std::clamp(currentCheckpoint, 0, slots);
  }
  if (currentCheckpoint > 0) {
    ShowReachedSlots(currentCheckpoint);
    WriteStageTexts(currentStage);
  } else if (immediately) {
    ShowReachedSlots(0);
    WriteStageTexts(currentStage);
  } else {
    ShowReachedSlots(slots);  // the stage just finished shows full for a moment
    StartRoutine(UpdateHUDStageTextsSequence(currentStage));
  }
}

Engine::Routine UIModule::UpdateHUDStageTextsSequence(int currentStage) {
  co_await PooledWaits::WaitRealtime(STAGE_TEXTS_DELAY);
  WriteStageTexts(currentStage);
  ShowReachedSlots(0);
}

// The last slot marks the bonus stage while it is not reached.
void UIModule::ShowReachedSlots(int reached) {
  const int count = static_cast<int>(progressbarSlots.size());
  for (int i = 0; i < count; ++i) {
    Engine::Image* slot = progressbarSlots[static_cast<size_t>(i)].Get();
    if (!slot) continue;
    if (i < reached) {
      slot->Sprite = progressbarActive;
    } else {
      slot->Sprite = i < count - 1 ? progressbarInactive : progressbarInactiveBonus;
    }
  }
}

void UIModule::WriteStageTexts(int currentStage) {
  if (currentStageText) currentStageText->SetInteger(currentStage);
  if (nextStageText) nextStageText->SetInteger(currentStage + 1);
}

// next-unlock panel

void UIModule::PlayNextUnlockAnimation(int unlockProgressCurrent, int unlockProgressTotal) {
  // A sequence that ended or was stopped leaves its handle behind; only a running one blocks.
  if (nextUnlockSequence && Engine::World::Current().Routines().IsRunning(nextUnlockSequence)) return;
  StartRoutine(PlayNextUnlockAnimationSequence(unlockProgressCurrent, unlockProgressTotal));
}

Engine::Routine UIModule::PlayNextUnlockAnimationSequence(int current, int total) {
  // The shop takes one step towards the item and leaves the numbers as they stood before it.
  IShopMenu* shop = ShopScreen();
  nextUnlock = shop ? shop->NextFreeItem(true, current, total) : nullptr;
  if (!nextUnlock) {
    Hide(UIElementType::NextUnlockPanel);
    co_return;
  }
  Show(UIElementType::NextUnlockPanel);
  nextUnlockSequence = StartRoutine(ShowNextUnlockSequence(current, total));
  co_await WhileRunning(nextUnlockSequence);
}

Engine::Routine UIModule::ShowNextUnlockSequence(int current, int total) {
  if (levelCompletedNextLevelButton) levelCompletedNextLevelButton->Interactable = false;
  SwitchObject(nextUnlockProgressText.Get(), true);
  SwitchObject(nextUnlockUnlockedAnim.Get(), false);
  SwitchObject(nextUnlockEquipButton.Get(), false);
  if (nextUnlockLockIcon) nextUnlockLockIcon->SetActive(true);

  const float steps = static_cast<float>(total);
  float progress = static_cast<float>(current);
  const float next = static_cast<float>(std::min(current + 1, total));
  IShopMenu* shop = ShopScreen();
  if (nextUnlockIcon && shop && nextUnlock) nextUnlockIcon->Sprite = shop->ItemIcon(*nextUnlock);
  SetNextUnlockFill(progress / steps);
  if (progress >= steps) {
    SwitchObject(nextUnlockProgressText.Get(), false);
  } else {
    co_await PooledWaits::WaitRealtime(UNLOCK_GROWTH_DELAY);
  }

  // The ring grows in game time: it stands still while the game is paused.
  constexpr float RATE = 1 / SECONDS_PER_UNLOCK_STEP;  // steps per second
  while (progress < next) {
    SetNextUnlockFill(progress / steps);
    co_await Engine::NextFrame{};
    progress += RATE * Engine::Time::DeltaTime();
  }
  SetNextUnlockFill(next / steps);

  if (next >= steps) {  // the item is reached
    SetNextUnlockFill(1);
    SwitchObject(nextUnlockProgressText.Get(), false);
    if (nextUnlockUnlockedAnim) {
      nextUnlockUnlockedAnim->GetSceneObject().SetActive(true);
      nextUnlockUnlockedAnim->Play(ITEM_UNLOCKED_STATE, 0, 0);
    }
    PlayCelebrationParticles();
    if (nextUnlockLockIcon) nextUnlockLockIcon->SetActive(false);
    if (nextUnlockEquipButton) {
      nextUnlockEquipButton->Interactable = true;
      nextUnlockEquipButton->GetSceneObject().SetActive(true);
    }
  }
  if (levelCompletedNextLevelButton) levelCompletedNextLevelButton->Interactable = true;
  nextUnlockSequence = {};
}

// The percentage is the fill as the image holds it, within 0 and 1.
void UIModule::SetNextUnlockFill(float fill) {
  fill = std::isfinite(fill) ? std::clamp(fill, 0.0f, 1.0f) : 1.0f;  // no steps at all counts as full
  if (nextUnlockProgress) {
    nextUnlockProgress->FillAmount = fill;
    fill = nextUnlockProgress->FillAmount;
  }
  if (nextUnlockProgressText) nextUnlockProgressText->SetInteger("", static_cast<int>(fill * 100), "%");
}

}  // namespace KelTemplateNamespace
