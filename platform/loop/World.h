#pragma once
// The engine instance: clock, frame loop, scenes, resources, settings and services. One world runs
// at a time; game code reaches it through class-wide facades (Time, Random, Log, ...).
//
// Frame order, kept in Frame() and nowhere else:
//   1. clock tick
//   2. pending scene load takes effect
//   3. fixed physics steps            (frame hooks: FixedStep)
//   4. input and pointer events       (polled input forgets the last frame, then frame hooks: Input
//                                      feed the pointers, then the event system dispatches them)
//   5. pending start steps
//   6. per-frame steps (Update)
//   7. timed sequences
//   8. tweens
//   9. late per-frame steps (LateUpdate), then the engine's late work (frame hooks: Late): rigs
//      solve and cameras take their poses, after everything that moves their targets
//  10. services that advance with the frame: audio, analytics upload (frame hooks: Services)
//  11. rendering                      (frame hooks: Render)
//  12. end-of-frame destruction: destroyed objects are freed

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/engine/Audio.h"
#include "platform/input/Input.h"
#include "platform/loop/Clock.h"
#include "platform/loop/RoutineRunner.h"
#include "platform/object/Lifecycle.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Display.h"
#include "platform/services/Haptics.h"
#include "platform/services/Random.h"
#include "platform/services/Trace.h"
#include "platform/storage/Settings.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"

namespace Engine {

struct WorldOptions {
  std::filesystem::path ContentDirectory = "content";
  std::filesystem::path DataDirectory;  // empty: DataDirectory::Resolve("")
  uint64_t Seed = 0;
  bool LogToStandardError = true;
};

enum class FramePhase { FixedStep, Input, Late, Services, Render };

class World;

// A service of an engine library that stands on this one (the physics world): the world owns it,
// makes it on first use and destroys it after its objects, in the reverse order of making.
class WorldExtension {
 public:
  virtual ~WorldExtension() = default;
};

class World {
 public:
  using Hook = std::function<void()>;

  explicit World(WorldOptions options);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool Exists();

  Clock& GetClock() { return _clock; }
  Lifecycle& GetLifecycle() { return _lifecycle; }
  RoutineRunner& Routines() { return _routines; }
  SceneManager& Scenes() { return _scenes; }
  Resources& GetResources() { return _resources; }
  Settings& GetSettings() { return _settings; }
  Trace& GetTrace() { return _trace; }
  RandomSource& GetRandom() { return _random; }
  Display& GetDisplay() { return _display; }
  Input& GetInput() { return _input; }
  Haptics& GetHaptics() { return _haptics; }
  TweenManager& GetTweens() { return _tweens; }
  EventSystem& GetEvents() { return _events; }
  Audio& GetAudio() { return _audio; }
  AnalyticsService& GetAnalytics() { return _analytics; }
  SocialClient& GetSocial() { return _social; }
  const WorldOptions& Options() const { return _options; }

  // The extension of type T, made now (T(World&)) when there is none yet.
  template <class T>
  T& GetExtension() {
    if (T* found = FindExtension<T>()) return *found;
    _extensions.push_back(std::make_unique<T>(*this));
    return static_cast<T&>(*_extensions.back());
  }
  template <class T>
  T* FindExtension() const {
    for (const auto& e : _extensions) {
      if (auto* t = dynamic_cast<T*>(e.get())) return t;
    }
    return nullptr;
  }

  // Start-up hooks, run by Boot: before the first scene loads, and after its objects exist but
  // before any component starts.
  void AddBeforeFirstSceneLoad(Hook hook) { _beforeFirstScene.push_back(std::move(hook)); }
  void AddAfterFirstSceneLoad(Hook hook) { _afterFirstScene.push_back(std::move(hook)); }
  // Work of a platform service at a fixed place in the frame.
  void AddFrameHook(FramePhase phase, Hook hook);
  // Run when the world shuts down, after every object is destroyed: class-wide state of game code
  // resets itself here so that the next world starts fresh.
  void AddShutdownHook(Hook hook) { _shutdownHooks.push_back(std::move(hook)); }

  // Loads the build list and the first scene, running the start-up hooks around it.
  void Boot(int firstSceneBuildIndex = 0);
  bool Booted() const { return _booted; }

  // One frame of the loop, `frameSeconds` long.
  void Frame(double frameSeconds);
  // Headless stepping on the fixed step.
  void Step() { Frame(_clock.FixedStep()); }
  void StepFrames(int frames);
  void StepSeconds(double seconds);

  void RequestQuit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }

 private:
  // Frees destroyed objects: the loop's last step, and the world's teardown.
  void FreeDestroyed();
  void RunHooks(const std::vector<Hook>& hooks);
  void LoadBuildList();

  WorldOptions _options;
  Clock _clock;
  Trace _trace{_clock};
  RandomSource _random;
  Lifecycle _lifecycle;
  RoutineRunner _routines;
  TweenManager _tweens;
  Settings _settings;
  Display _display;
  Input _input;
  Haptics _haptics;
  Audio _audio{_trace};
  AnalyticsService _analytics{_settings, _trace};
  SocialClient _social{_trace};
  SceneManager _scenes;
  EventSystem _events{_scenes, _trace};
  Resources _resources;
  std::vector<Hook> _beforeFirstScene, _afterFirstScene, _shutdownHooks;
  std::vector<Hook> _phaseHooks[5];
  std::vector<std::unique_ptr<WorldExtension>> _extensions;
  int _logListener = 0;
  bool _booted = false;
  bool _quitRequested = false;
};

}  // namespace Engine
