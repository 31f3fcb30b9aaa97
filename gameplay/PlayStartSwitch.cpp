/*
 * Puts the listed objects in their menu state on Awake, then leaves further changes to two
 * GameManager events subscribed in Start. The start event flips play and menu objects together
 * through Switch; the game-over event only turns result objects off.
 */
#include "gameplay/PlayStartSwitch.h"

#include "gameplay/GameManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

void PlayStartSwitch::Awake() {
  ReportMissing(PlayObjects, "PlayObjects");
  ReportMissing(MenuObjects, "MenuObjects");
  ReportMissing(ResultObjects, "ResultObjects");
  Switch(false);
}

void PlayStartSwitch::Start() {
  GameManager* level = GameManager::Instance();
  if (level == nullptr) {
    // Without a level flow nothing would ever start play: the level is played at once.
    Engine::Log::Warning("PlayStartSwitch on '" + GetSceneObject().Name() +
                         "': the scene has no GameManager, so its controls are switched on at once");
    Switch(true);
    return;
  }
  level->GameStartedEvent.Add(this, &PlayStartSwitch::StartPlay);
  level->GameOverEvent.Add(this, &PlayStartSwitch::EndPlay);
  // Stays false when Start found no GameManager or never ran, so OnDestroy then has nothing to
  // remove.
  _listening = true;
}

void PlayStartSwitch::OnDestroy() {
  if (!_listening) return;
  // Looked up again because no pointer is kept from Start; a null instance skips the removal.
  if (GameManager* level = GameManager::Instance()) {
    level->GameStartedEvent.Remove(this, &PlayStartSwitch::StartPlay);
    level->GameOverEvent.Remove(this, &PlayStartSwitch::EndPlay);
  }
}

void PlayStartSwitch::StartPlay() {
  Switch(true);
}

// The outcome is ignored, so a win and a loss look alike. Nothing here switches ResultObjects on.
void PlayStartSwitch::EndPlay(bool) {
  for (const Engine::Ref<Engine::SceneObject>& object : ResultObjects) {
    if (object) object->SetActive(false);
  }
}

void PlayStartSwitch::Switch(bool playing) {
  for (const Engine::Ref<Engine::SceneObject>& object : PlayObjects) {
    if (object) object->SetActive(playing);
  }
  // Runs second, so an object in both lists follows this one: Switch(true) leaves it off.
  for (const Engine::Ref<Engine::SceneObject>& object : MenuObjects) {
    if (object) object->SetActive(!playing);
  }
}

void PlayStartSwitch::ReportMissing(const std::vector<Engine::Ref<Engine::SceneObject>>& objects,
                                    const std::string& field) {
  for (size_t i = 0; i < objects.size(); ++i) {
    // Indices count from zero: an empty second slot is reported as entry 1.
    if (!objects[i]) {
      Engine::Log::Error("PlayStartSwitch on '" + GetSceneObject().Name() + "': entry " + std::to_string(i) +
                         " of " + field + " names no object; it is skipped");
    }
  }
}

void PlayStartSwitch::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<PlayStartSwitch>("PlayStartSwitch")
      .Field("PlayObjects", &PlayStartSwitch::PlayObjects)
      .Field("MenuObjects", &PlayStartSwitch::MenuObjects)
      .Field("ResultObjects", &PlayStartSwitch::ResultObjects);
}
