#pragma once
// The frame clock. Game code reads time only from here, never from the OS.
//
// Each frame the loop calls Tick() with the real length of the frame (the headless runner passes
// its fixed step). Delta time is that length capped at MAXIMUM_DELTA_TIME and multiplied by the
// time scale; unscaled delta is the length itself.
//
// The physics steps are fixed in length (FixedDeltaTime, 50 Hz unless set) and follow game time:
// each frame owes as many whole steps as game time has moved past the last one, so the same
// frames always give the same steps (none while the time scale is 0).

#include <cstdint>

namespace Engine {

class Clock {
 public:
  static constexpr float MAXIMUM_DELTA_TIME = 1.0f / 3.0f;  // seconds
  static constexpr double DEFAULT_FIXED_STEP = 1.0 / 60.0;
  static constexpr float DEFAULT_FIXED_DELTA_TIME = 1.0f / 50.0f;

  void Tick(double frameSeconds);

  float DeltaTime() const { return _deltaTime; }  // scaled, capped
  float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
  double Time() const { return _time; }  // game time since start-up
  double UnscaledTime() const { return _unscaledTime; }
  double RealtimeSinceStartup() const { return _realtime; }
  uint64_t FrameCount() const { return _frameCount; }

  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  int TargetFrameRate() const { return _targetFrameRate; }  // -1: as fast as the platform allows
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

  // physics steps
  float FixedDeltaTime() const { return _fixedDeltaTime; }  // seconds of game time per step
  void SetFixedDeltaTime(float seconds) {
    _fixedDeltaTime = seconds > 0 ? seconds : DEFAULT_FIXED_DELTA_TIME;
  }
  int FixedStepsThisFrame() const { return _fixedStepsThisFrame; }
  double FixedTime() const { return _fixedTime; }  // game time at the end of the last step

  // Headless step used when the loop drives the clock itself.
  double FixedStep() const { return _fixedStep; }
  void SetFixedStep(double seconds) { _fixedStep = seconds > 0 ? seconds : DEFAULT_FIXED_STEP; }

 private:
  float _deltaTime = 0;
  float _unscaledDeltaTime = 0;
  double _time = 0;
  double _unscaledTime = 0;
  double _realtime = 0;
  uint64_t _frameCount = 0;
  float _timeScale = 1;
  int _targetFrameRate = -1;
  double _fixedStep = DEFAULT_FIXED_STEP;
  float _fixedDeltaTime = DEFAULT_FIXED_DELTA_TIME;
  double _fixedTime = 0;
  int _fixedStepsThisFrame = 0;
};

}  // namespace Engine
