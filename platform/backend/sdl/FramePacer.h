#pragma once
// The real-time pace of a windowed run: how long to sleep before the next frame at a target rate, and
// how long that frame is on the game's clock. While paused (the window minimised or out of focus)
// frames keep coming but are 0 s long, and the time spent paused never reaches the clock, even when
// the system held the whole loop still meanwhile: nothing jumps on return.
// Times are seconds on any steady clock.

namespace Engine {

class FramePacer {
 public:
  explicit FramePacer(double now) : _lastFrame(now) {}

  bool Paused() const { return _paused; }
  void SetPaused(bool paused, double now);

  // Seconds still to wait before a frame at `targetFps` is due; 0 for targetFps <= 0.
  double SleepBefore(int targetFps, double now) const;
  // Starts the next frame and returns its length on the game's clock.
  double NextFrame(double now);

 private:
  double _lastFrame;  // when the last frame started, or when the pause ended
  bool _paused = false;
};

}  // namespace Engine
