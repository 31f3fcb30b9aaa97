/*
 * Drives controller motors through SDL: Open takes a reference on SDL's game-controller subsystem,
 * and the destructor gives it back after closing what is still in the list. Play and
 * ControllerCount both refresh that list before using it.
 */
#include "platform/backend/sdl/SdlRumble.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/services/Log.h"

namespace Engine {

std::unique_ptr<SdlRumble> SdlRumble::Open() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("no game-controller rumble: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRumble>(new SdlRumble());
}

SdlRumble::~SdlRumble() {
  for (SDL_GameController* controller : _controllers)
    SDL_GameControllerClose(controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumble::Refresh() {
  // A handle is closed and dropped from the list in one pass, so the destructor does not close it
  // again.
  std::erase_if(_controllers, [](SDL_GameController* controller) {
    if (SDL_GameControllerGetAttached(controller)) return false;
    SDL_GameControllerClose(controller);
    return true;
  });
  const int devices = SDL_NumJoysticks();
  for (int device = 0; device < devices; ++device) {
    if (!SDL_IsGameController(device)) continue;
    // Device indices shift as controllers come and go; the instance id stays with one connection,
    // so it tells whether this device already has a handle in the list.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    const bool open = std::any_of(_controllers.begin(), _controllers.end(), [id](SDL_GameController* c) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    if (open) continue;
    // A controller that cannot be opened (gone again, no permission) simply does not rumble.
    if (SDL_GameController* controller = SDL_GameControllerOpen(device)) _controllers.push_back(controller);
  }
}

int SdlRumble::ControllerCount() {
  Refresh();
  return static_cast<int>(_controllers.size());
}

void SdlRumble::Play(HapticKind kind) {
  Refresh();
  const HapticPattern pattern = HapticPatternOf(kind);
  // Clamped first so that the product fits 16 bits: 0.5 gives 32767, 1 and above give 65535.
  const auto speed = static_cast<Uint16>(std::clamp(pattern.Strength, 0.0f, 1.0f) * 0xFFFF);
  // Controllers without motors refuse; that is not worth a log line on every play.
  for (SDL_GameController* controller : _controllers)
    SDL_GameControllerRumble(controller, speed, speed, static_cast<Uint32>(pattern.Milliseconds));
}

}  // namespace Engine
