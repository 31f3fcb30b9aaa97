/*
 * Plays haptic kinds through an optional backend and records them in the trace, provided the
 * vibration switch is on. The switch lives in the settings store and is read again on every play,
 * so a change counts from the next one. The free functions map a kind to its trace name and to a
 * motor strength and duration.
 */
#include "platform/services/Haptics.h"

#include <string>

#include "platform/loop/World.h"
#include "platform/services/Log.h"
#include "platform/services/Trace.h"
#include "platform/storage/Settings.h"

namespace Engine {

const char* HapticKindName(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection:
      return "Selection";
    case HapticKind::Success:
      return "Success";
    case HapticKind::Warning:
      return "Warning";
    case HapticKind::Failure:
      return "Failure";
    case HapticKind::LightImpact:
      return "LightImpact";
    case HapticKind::MediumImpact:
      return "MediumImpact";
    case HapticKind::HeavyImpact:
      return "HeavyImpact";
    case HapticKind::RigidImpact:
      return "RigidImpact";
    case HapticKind::SoftImpact:
      return "SoftImpact";
  }
  return "Unknown";
}

// A value outside the enumerators gets the default pattern, zero strength for zero milliseconds.
HapticPattern HapticPatternOf(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection:
      return {0.25f, 30};
    case HapticKind::Success:
      return {0.5f, 150};
    case HapticKind::Warning:
      return {0.65f, 200};
    case HapticKind::Failure:
      return {1.0f, 400};
    case HapticKind::LightImpact:
      return {0.35f, 40};
    case HapticKind::MediumImpact:
      return {0.6f, 70};
    case HapticKind::HeavyImpact:
      return {1.0f, 150};
    case HapticKind::RigidImpact:
      return {0.8f, 30};  // hard and brief
    case HapticKind::SoftImpact:
      return {0.45f, 110};  // a gentle, drawn-out thud
  }
  return {};
}

Haptics& Haptics::Current() {
  return World::Current().GetHaptics();
}

void Haptics::Initialize() {
  _initialized = true;
}

void Haptics::Play(HapticKind kind) {
  // Checked before the trace, so a trace shows no plays made while vibration was off.
  if (!VibrationEnabled()) return;
  _trace.Write("haptic", {{"kind", HapticKindName(kind)}});
  if (_backend) _backend(kind);
}

void Haptics::Play(int kind) {
  // SoftImpact is the upper bound, so it must stay the last kind and the numbers must stay without
  // gaps: 8 plays, 9 is logged.
  if (kind < 0 || kind > static_cast<int>(HapticKind::SoftImpact)) {
    Log::Warning("Unknown haptic kind " + std::to_string(kind));
    return;
  }
  Play(static_cast<HapticKind>(kind));
}

bool Haptics::VibrationEnabled() const {
  // A missing setting reads as 1, so vibration starts switched on.
  return _settings.GetInt(VIBRATION_ENABLED_KEY, 1) != 0;
}

void Haptics::SetVibrationEnabled(bool enabled) {
  _settings.SetInt(VIBRATION_ENABLED_KEY, enabled ? 1 : 0);
  _settings.Save();
}

}  // namespace Engine
