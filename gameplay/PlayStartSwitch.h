#pragma once
// Switches a level between its main-menu look and play. Until the level flow starts play, the level's
// own controls (the drag surface, the gauge) are off, so a drag over the menu turns nothing and the
// gauge does not show behind it, and the menu's objects (a virtual camera that frames the patient
// between the menu's title and its buttons) are on. When play starts the controls come on and the
// menu's objects go off, so the camera brain blends from the menu camera to the level's own. Once
// the level is over the result's objects go off (the gauge), so the result menu does not show with
// the gauge behind it.

#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

class PlayStartSwitch : public Engine::Component {
 public:
  // editor-set
  std::vector<Engine::Ref<Engine::SceneObject>> PlayObjects;    // on from the start of play
  std::vector<Engine::Ref<Engine::SceneObject>> MenuObjects;    // on until play starts
  std::vector<Engine::Ref<Engine::SceneObject>> ResultObjects;  // off once the level is over

  static void RegisterType();

 protected:
  void Awake() override;  // the menu's look
  void Start() override;  // waits for the level flow's start
  void OnDestroy() override;

 private:
  void StartPlay();
  void EndPlay(bool completed);
  void Switch(bool playing);
  void ReportMissing(const std::vector<Engine::Ref<Engine::SceneObject>>& objects, const std::string& field);

  bool _listening = false;
};
