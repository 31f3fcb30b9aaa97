#pragma once
// Haptics as game-controller rumble: a play runs both motors of every attached controller at the
// kind's strength for its length. Controllers are looked up again on each play, so one plugged in
// while the game runs rumbles at the next play and one pulled out is let go; with none attached a
// play does nothing, quietly. SDL notices plugging only while someone pumps its events (the window
// does, every frame).

#include <memory>
#include <vector>

#include "platform/services/Haptics.h"

struct _SDL_GameController;

namespace Engine {

class SdlRumble {
 public:
  // Nullptr, with a log line giving SDL's reason, when SDL has no game-controller support here.
  static std::unique_ptr<SdlRumble> Open();
  ~SdlRumble();
  SdlRumble(const SdlRumble&) = delete;
  SdlRumble& operator=(const SdlRumble&) = delete;

  void Play(HapticKind kind);
  int ControllerCount();  // attached game controllers, after a fresh look

 private:
  SdlRumble() = default;
  void Refresh();  // lets detached controllers go and opens newly attached ones

  std::vector<_SDL_GameController*> _controllers;
};

}  // namespace Engine
