#pragma once
// The level flow of one level scene: the main menu when the scene starts, the interface's start,
// next, skip and restart buttons, the level played, completed or failed (only the first end counts),
// the coins of a completed level, and the scene change to the next level or back to this one.
// Every level scene holds one; the crack controllers reach it as GameManager::Instance().

#include "core/SingletonBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/object/Event.h"

class GameManager : public KelTemplateNamespace::SingletonBehaviour<GameManager> {
 public:
  static constexpr int TARGET_FRAME_RATE = 60;
  static constexpr int MIN_COINS = 50;   // a completed level pays MIN_COINS .. MAX_COINS - 1
  static constexpr int MAX_COINS = 150;  // exclusive
  static constexpr int COIN_ICONS = 10;  // icons that fly to the counter, whatever the amount
  static constexpr float COIN_SPREAD = 30;

  bool GameStarted = false;           // from StartLevel until the level is completed or failed
  Engine::Event<> GameStartedEvent;   // at the end of StartLevel
  Engine::Event<bool> GameOverEvent;  // at the end of CompleteLevel (true) and FailLevel (false)
  bool IsGamePlaying() const { return GameStarted; }

  // the level
  void StartLevel();
  // Ends play; the result menu follows after `uiDelay` seconds. Ignored while no level is played, so
  // a controller that keeps reporting ends the level once.
  void CompleteLevel(float uiDelay);
  void FailLevel(float uiDelay);
  // Reports the skip and asks for a rewarded advert, whose reward completes the level at once.
  void SkipLevel();
  // Fades to the active level's scene, with the game's time running again.
  void LoadActiveLevel();
  // Pays a completed level's coins; they fly from `screenPos` (screen pixels) to the counter.
  void IncrementCoin(Engine::Vector3 screenPos);

  // the interface's click callbacks; each runs its action and accepts the click
  bool StartLevelClickEvent();
  bool NextLevelClickEvent();  // the next level becomes the active one first
  bool SkipLevelClickEvent();
  bool RestartLevelClickEvent();

  static void RegisterType();

 protected:
  void Awake() override;  // hides every interface element at once
  void Start() override;  // main menu, click callbacks, result-menu variants, banner, coins, silent clicks

 private:
  int LevelNumber() const;  // shown and reported: levels moved on from so far, plus one
  void EndLevel(bool success, float uiDelay);
};
