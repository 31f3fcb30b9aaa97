#pragma once
// Haptic feedback. Plays go to a backend (the desktop's game-controller rumble, or nothing) and to
// the trace; nothing plays while vibration is switched off. The switch is kept in the settings
// store under VIBRATION_ENABLED_KEY and saved on every change, so it survives a crash or a kill.

#include <functional>

namespace Engine {

class Settings;
class Trace;

enum class HapticKind {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
};

const char* HapticKindName(HapticKind kind);

// How a kind feels on a rumble motor: light and short for a selection, strong and long for a failure
// or a heavy impact.
struct HapticPattern {
  float Strength = 0;    // share of the motor's full speed, 0..1
  int Milliseconds = 0;  // how long it runs
};
HapticPattern HapticPatternOf(HapticKind kind);

class Haptics {
 public:
  static constexpr const char* VIBRATION_ENABLED_KEY = "VibrationEnabled";
  using Backend = std::function<void(HapticKind)>;

  Haptics(Settings& settings, Trace& trace) : _settings(settings), _trace(trace) {}
  static Haptics& Current();

  // Start-up work of platforms that need it; safe to call more than once.
  void Initialize();
  bool Initialized() const { return _initialized; }
  void Play(HapticKind kind);
  void Play(int kind);  // by number; unknown numbers are logged and ignored

  bool VibrationEnabled() const;
  void SetVibrationEnabled(bool enabled);  // written to the settings store, which is saved at once

  void SetBackend(Backend backend) { _backend = std::move(backend); }

 private:
  Settings& _settings;
  Trace& _trace;
  Backend _backend;
  bool _initialized = false;
};

}  // namespace Engine
