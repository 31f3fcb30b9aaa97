#pragma once
// `kelgame --headless --soak FRAMES`: plays the game for that many frames with seeded random input
// and checks that it holds up. The input goes where a script's does (the polled input, one sample
// a frame): drags of random direction, speed and length, taps anywhere, clicks on the buttons that
// are on the screen at that moment (picked at random, tapped at their centre when a tap there would
// reach them), the back key and pauses.
//
// It moves through the levels of the gallery configuration as the next button does: after a failed
// level once the failed menu is up, and after LEVEL_BUDGET seconds in a level that has not ended by
// then (a completed level moves on by itself). It fails the run at the first logged error or
// exception and at a second result (completed or failed) in one level scene, and at the end when
// the memory it samples keeps rising after the warm-up (MemoryTrend). A summary goes to standard
// output, the reason of a failure to standard error.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/MemoryTrend.h"
#include "app/OnScreen.h"
#include "gameplay/GameManager.h"
#include "platform/object/Ref.h"
#include "platform/services/MemoryUse.h"
#include "platform/services/Random.h"

namespace Engine {
class Scene;
class World;
}  // namespace Engine

namespace App {

class SoakRunner {
 public:
  static constexpr double LEVEL_BUDGET = 45;             // seconds in one level before moving on
  static constexpr double MOVE_ON_AFTER_FAILURE = 8;     // the failed menu shows 5 to 7 s after the break
  static constexpr double MOVE_ON_AFTER_COMPLETION = 8;  // only when the level's own move on has not come
  static constexpr int MEMORY_SAMPLES = 400;             // over the whole run

  // Made before the world boots, so that it sees the start-up's log and first scene. Hooks itself
  // into the world's input phase: it must live as long as the world runs frames.
  SoakRunner(Engine::World& world, uint64_t frames, uint64_t seed, HitTest hitTest);
  ~SoakRunner();
  SoakRunner(const SoakRunner&) = delete;
  SoakRunner& operator=(const SoakRunner&) = delete;

  bool Failed() const { return !_failure.empty(); }
  // Judges the memory, prints the summary (and the reason of a failure); the exit status.
  int Finish();

 private:
  struct Gesture {  // a drag; a tap or click is one of no length
    bool Active = false;
    Engine::Vector2 From, To;
    double Start = 0, Seconds = 0;
  };
  struct LevelTally {
    int Loads = 0, Completed = 0, Failed = 0, MovedOn = 0;
  };

  void Step();  // the input phase
  void SceneLoaded(Engine::Scene& scene);
  void Result(bool completed);
  void MoveOn();
  void NextAction(double now);
  void Drag(double now);
  bool ClickAButton(double now);
  void StartGesture(Engine::Vector2 from, Engine::Vector2 to, double seconds, double now);
  void ContinueGesture(double now);
  void SampleMemory();
  void Fail(std::string reason);
  uint64_t WarmUpEnd() const;

  Engine::World& _world;
  uint64_t _frames;
  HitTest _hitTest;
  Engine::RandomSource _random;
  int _logListener = 0;
  uint64_t _sceneHandler = 0;
  std::string _failure;

  // the level being played
  Engine::Ref<GameManager> _watched;  // whose results are counted
  std::string _level;                 // its scene
  int _results = 0;                   // in this scene load
  double _visitStart = 0;             // when this level was entered (restarts stay in it)
  double _moveOnAt = -1;              // when to move on; -1: not planned
  bool _leaving = false;              // the next load enters a level, even the same one again
  std::map<std::string, LevelTally> _levels;
  std::vector<std::string> _configured;  // the gallery's levels, read at the first frame
  uint64_t _allLevelsSeenFrame = 0;      // 0 until each configured level has loaded

  // input
  Gesture _gesture;
  double _resumeAt = 0;
  int _drags = 0, _taps = 0, _backs = 0;
  std::map<std::string, int> _clicks;

  // memory
  MemoryTrend _trend;
  Engine::MemoryUse _firstUse, _lastUse;
  uint64_t _peak = 0;
};

}  // namespace App
