/*
 * Sets up the engine's services, drives them frame by frame and tears them down in order. The
 * constructor makes the new world the current one, and World::Current, Time and Random reach it
 * through g_current. Boot loads the build list if none is set, then the first scene between two
 * sets of hooks. Frame ticks the clock and passes control through scenes, input, events, component
 * steps, routines, tweens and services before it frees what was destroyed; the stepping methods
 * all go through it.
 */
#include "platform/loop/World.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/assert/Assert.h"
#include "platform/loop/Time.h"
#include "platform/object/ObjectTable.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDirectory.h"

namespace Engine {

namespace {
World* g_current = nullptr;
}

World::World(WorldOptions options)
    : _options(std::move(options)),
      _random(_options.Seed),
      _settings(_trace),
      _haptics(_settings, _trace),
      _resources(_options.ContentDirectory / "resources") {
  // One world at a time: class-wide state of the game belongs to the current one.
  KEL_ASSERT(!g_current, "a second world was created while one exists");
  g_current = this;
  _options.DataDirectory = DataDirectory::Resolve(_options.DataDirectory);
  const bool toStderr = _options.LogToStandardError;
  // Added before the settings load, so messages logged during that load reach the trace too. The
  // listener captures this, so the destructor has to remove it.
  _logListener = Log::AddListener([this, toStderr](LogKind kind, std::string_view message) {
    if (toStderr) std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    _trace.Write("log", {{"kind", LogKindName(kind)}, {"message", message}});
  });
  _settings.Load(_options.DataDirectory);
  _scenes.SetSceneFiller([this](Scene& scene) {
    SceneLoader::LoadFile(_options.ContentDirectory / scene.Path(), scene);
    _trace.Write("scene", {{"name", scene.Name()}, {"index", scene.BuildIndex()}});
  });
  // Every pointer the polled input takes in (the window's, a script's, a test's) reaches the interface.
  _input.PointerSampled.Add([this](const PointerSample& sample) {
    // Indexed by the sample's phase number, so the order must match that enum: 0 gives Down, 1 and
    // 2 both give Move, 3 gives Up and 4 gives Cancel.
    static constexpr PointerPhase PHASES[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Move,
                                              PointerPhase::Up, PointerPhase::Cancel};
    _events.Pointer(sample.PointerId, PHASES[static_cast<int>(sample.Phase)], sample.Position);
  });
}

World::~World() {
  // Objects first, while every service they may call in their destruction steps still exists.
  _scenes.DestroyAll();
  _resources.Clear();
  _routines.Clear();
  FreeDestroyed();
  // Popped one by one from the back, since clearing a vector promises no order and a later
  // extension may depend on one made before it.
  while (!_extensions.empty())
    _extensions.pop_back();
  RunHooks(_shutdownHooks);
  Log::RemoveListener(_logListener);
  // Cleared after the steps above, so objects, extensions and shutdown hooks can still call
  // World::Current() while they wind down.
  if (g_current == this) g_current = nullptr;
}

World& World::Current() {
  KEL_ASSERT(g_current, "no world exists: engine services are reached only while one runs");
  return *g_current;
}
bool World::Exists() {
  return g_current != nullptr;
}

void World::AddFrameHook(FramePhase phase, Hook hook) {
  _phaseHooks[static_cast<int>(phase)].push_back(std::move(hook));
}

void World::RunHooks(const std::vector<Hook>& hooks) {
  for (size_t i = 0; i < hooks.size(); ++i)
    Lifecycle::GuardCall([&] { hooks[i](); });
}

void World::LoadBuildList() {
  const std::filesystem::path file = _options.ContentDirectory / "build_list.json";
  std::string text;
  if (!AtomicFile::ReadAll(file, text)) {
    Log::Error(file.string() + ": cannot read the build list");
    return;
  }
  try {
    const auto doc = nlohmann::json::parse(text);
    std::vector<BuildListEntry> entries;
    for (const auto& e : doc.at("scenes"))
      entries.push_back({e.at("name").get<std::string>(), e.at("path").get<std::string>()});
    // Reached only when every entry has a name and a path: at() throws on a missing key, and the
    // list then stays as it was.
    _scenes.SetBuildList(std::move(entries));
  } catch (const std::exception& e) {
    Log::Error(file.string() + ": the build list is malformed: " + e.what());
  }
}

void World::Boot(int firstSceneBuildIndex) {
  if (_booted) return;
  // Set before the hooks run, so a hook that calls Boot again returns at once and the first scene
  // is not loaded twice.
  _booted = true;
  if (_scenes.BuildList().empty()) LoadBuildList();
  RunHooks(_beforeFirstScene);
  _scenes.LoadNow(firstSceneBuildIndex);
  RunHooks(_afterFirstScene);
}

void World::Frame(double frameSeconds) {
  _clock.Tick(frameSeconds);
  Lifecycle::GuardCall([this] { _scenes.ApplyPendingLoad(); });
  RunHooks(_phaseHooks[static_cast<int>(FramePhase::FixedStep)]);
  _input.BeginFrame();
  RunHooks(_phaseHooks[static_cast<int>(FramePhase::Input)]);
  Lifecycle::GuardCall([this] { _events.Process(); });
  _lifecycle.RunStarts();
  _lifecycle.RunUpdates();
  _routines.Run(_clock.FrameCount());
  _tweens.Update(_clock.DeltaTime(), _clock.UnscaledDeltaTime());
  _lifecycle.RunLateUpdates();
  RunHooks(_phaseHooks[static_cast<int>(FramePhase::Late)]);
  Lifecycle::GuardCall([this] { _audio.Update(_clock.UnscaledDeltaTime()); });
  Lifecycle::GuardCall([this] { _analytics.Tick(); });
  RunHooks(_phaseHooks[static_cast<int>(FramePhase::Services)]);
  RunHooks(_phaseHooks[static_cast<int>(FramePhase::Render)]);
  FreeDestroyed();
}

void World::FreeDestroyed() {
  _routines.Compact();
  _scenes.ReleaseUnloaded();
  // The two calls above run at the end of each frame; the passes below run only when ConsumeSweep
  // answers true.
  if (!ObjectTable::ConsumeSweep()) return;
  _scenes.ActiveScene().ReleaseDestroyed();
  _scenes.PersistentScene().ReleaseDestroyed();
  _resources.ReleaseDestroyed();
  _lifecycle.Compact();
}

void World::StepFrames(int frames) {
  for (int i = 0; i < frames && !_quitRequested; ++i)
    Step();
}

void World::StepSeconds(double seconds) {
  // Adding 0.5 before the cut rounds to the nearest frame: a quotient of 2.9999 gives 3 frames and
  // not 2, and less than half a step gives none.
  const auto frames = static_cast<int>(seconds / _clock.FixedStep() + 0.5);
  StepFrames(frames);
}

const Clock& Time::Get() {
  return World::Current().GetClock();
}
Clock& Time::Mutable() {
  return World::Current().GetClock();
}
RandomSource& Random::Source() {
  return World::Current().GetRandom();
}

}  // namespace Engine
