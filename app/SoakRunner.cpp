/*
 * Plays seeded random input into a world and fails the run on a logged error, a second result in
 * one play or memory that keeps rising. Step runs in the input phase: it samples memory, listens
 * to a new game manager, leaves a level when its time has come, and then continues the current
 * gesture or picks a new action. Scene loads and results arrive through events, which set the
 * visit's start and the time to move on that Step reads. Finish belongs after the last frame: it
 * judges the memory, prints the summary and gives the exit code.
 */
#include "app/SoakRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/KelTemplate.h"
#include "platform/loop/World.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "progression/GalleryModule.h"
#include "ui/UIModule.h"

namespace App {

using Engine::Vector2;

namespace {

// Compared with ==, which is exact here because the constant itself is stored, never a computed
// time.
constexpr double NOT_PLANNED = -1;
constexpr uint64_t SEED_SALT = 0x50a4c0ffee5eedULL;  // the input's own stream, apart from the game's

std::string Kilobytes(uint64_t bytes) {
  return std::to_string(bytes / 1024) + "K";
}

}  // namespace

SoakRunner::SoakRunner(Engine::World& world, uint64_t frames, uint64_t seed, HitTest hitTest)
    : _world(world), _frames(frames), _hitTest(std::move(hitTest)), _random(seed ^ SEED_SALT) {
  // Hears errors from anywhere in the program, not just from the runner. Fail must write no error
  // to the log itself, or it would call itself through this listener.
  _logListener = Engine::Log::AddListener([this](Engine::LogKind kind, std::string_view message) {
    if (kind == Engine::LogKind::Error || kind == Engine::LogKind::Exception)
      Fail(std::string("logged ") + Engine::LogKindName(kind) + ": " + std::string(message));
  });
  _sceneHandler = world.Scenes().ActiveSceneChanged.Add([this](Engine::Scene& scene) { SceneLoaded(scene); });
  world.AddFrameHook(Engine::FramePhase::Input, [this] { Step(); });
}

// Both callbacks hold `this` and must go before the object does. The input hook holds it as well,
// so no frame may run after this.
SoakRunner::~SoakRunner() {
  Engine::Log::RemoveListener(_logListener);
  _world.Scenes().ActiveSceneChanged.Remove(_sceneHandler);
}

void SoakRunner::Step() {
  const double now = _world.GetClock().UnscaledTime();
  const uint64_t frame = _world.GetClock().FrameCount();
  // The max avoids a modulo by 0: a run with fewer frames than MEMORY_SAMPLES is sampled every
  // frame.
  if (frame % std::max<uint64_t>(1, _frames / MEMORY_SAMPLES) == 0) SampleMemory();
  // Tried again each frame until a gallery lists some levels; after that the list stays as it is.
  if (_configured.empty()) {
    if (KelTemplateNamespace::GalleryModule* gallery = KelTemplateNamespace::KelTemplate::Gallery()) {
      for (int i = 0; i < gallery->NumberOfLevels(); ++i)
        _configured.push_back((*gallery)[i]->ID);
    }
  }
  // Remembers the manager it listens to, so that each gets one handler. A second one would report
  // every result twice and fail the run for it.
  if (GameManager* manager = GameManager::Instance(); manager && _watched != manager) {
    _watched = manager;
    manager->GameOverEvent.Add([this](bool completed) { Result(completed); });
  }
  // A level that brings no result within its budget is left at once: the next line sees the plan
  // in the same frame.
  if (_moveOnAt == NOT_PLANNED && now - _visitStart > LEVEL_BUDGET) _moveOnAt = now;
  if (_moveOnAt != NOT_PLANNED && now >= _moveOnAt) MoveOn();

  if (_gesture.Active) {
    ContinueGesture(now);
  } else if (now >= _resumeAt) {
    NextAction(now);
  }
}

void SoakRunner::SceneLoaded(Engine::Scene& scene) {
  const double now = _world.GetClock().UnscaledTime();
  // Must read _leaving before it is reset below. A level that reloads itself under the same name
  // keeps its visit's start, so restarts cannot stretch LEVEL_BUDGET; a load the runner was
  // waiting for begins a new visit.
  if (_leaving || scene.Name() != _level) _visitStart = now;
  _level = scene.Name();
  _leaving = false;
  _results = 0;
  _moveOnAt = NOT_PLANNED;
  // Creates the level's entry, which the check below needs in order to count the scene just
  // loaded.
  ++_levels[_level].Loads;
  // 0 stands for not yet, so the frame is recorded only the first time the last configured level
  // turns up.
  if (_allLevelsSeenFrame == 0 && !_configured.empty() &&
      std::all_of(_configured.begin(), _configured.end(),
                  [this](const std::string& id) { return _levels.contains(id); }))
    _allLevelsSeenFrame = _world.GetClock().FrameCount();
}

void SoakRunner::Result(bool completed) {
  LevelTally& tally = _levels[_level];
  ++(completed ? tally.Completed : tally.Failed);
  // SceneLoaded sets the count back to 0, so one play is the time between two loads. The extra
  // result is still in the tally, but it does not change the plan.
  if (++_results > 1) {
    Fail("a second result (" + std::string(completed ? "completed" : "failed") + ") in one play of " +
         _level);
    return;
  }
  const double now = _world.GetClock().UnscaledTime();
  _moveOnAt = now + (completed ? MOVE_ON_AFTER_COMPLETION : MOVE_ON_AFTER_FAILURE);
  _leaving = true;
}

// The next button's own route: the level flow advances the active level and fades to its scene. If
// no scene has loaded a while later (a fade was already running), it is tried again.
void SoakRunner::MoveOn() {
  const double now = _world.GetClock().UnscaledTime();
  // Set before the button's callback, because SceneLoaded clears both fields: a load during the
  // call would otherwise be overwritten with a stale plan.
  _moveOnAt = now + MOVE_ON_AFTER_COMPLETION;
  _leaving = true;
  KelTemplateNamespace::UIModule* ui = KelTemplateNamespace::KelTemplate::UI();
  if (!ui || !ui->NextLevelButtonClicked) return;
  // Counted before the callback, while _level still names the level being left.
  ++_levels[_level].MovedOn;
  ui->NextLevelButtonClicked();
}

// Drags four times in ten, clicks a button three times (a tap anywhere while none is up), taps
// anywhere, presses back, or pauses.
void SoakRunner::NextAction(double now) {
  const float roll = _random.Value();
  if (roll < 0.40f) {
    Drag(now);
    return;
  }
  // The bands share one roll. At 0.55 with no button in reach, ClickAButton returns false and the
  // roll, being below 0.82, becomes a tap. From 0.82 to 0.85 it is the back key, above that a
  // pause.
  if (roll < 0.70f && ClickAButton(now)) return;
  if (roll < 0.82f) {
    const Vector2 point(_random.Range(0.f, static_cast<float>(_world.GetDisplay().Width() - 1)),
                        _random.Range(0.f, static_cast<float>(_world.GetDisplay().Height() - 1)));
    ++_taps;
    StartGesture(point, point, 0, now);
    return;
  }
  if (roll < 0.85f) {
    ++_backs;
    _world.GetInput().PressBack();
    return;
  }
  // Only a pause sets this. After the other actions it lies in the past, so a new action follows
  // in the frame after the lift.
  _resumeAt = now + _random.Range(0.1f, 3.f);
}

// Mostly sideways or downward, as the levels are played, at speeds from a crawl to a fling.
void SoakRunner::Drag(double now) {
  const float width = static_cast<float>(_world.GetDisplay().Width());
  const float height = static_cast<float>(_world.GetDisplay().Height());
  const float roll = _random.Value();
  constexpr float PI = std::numbers::pi_v<float>;
  // Half of the drags are level, left or right alike, and a quarter go straight down, as y grows
  // upward on the screen. The rest take any direction.
  const float angle = roll < 0.5f    ? (_random.Value() < 0.5f ? 0.f : PI)
                      : roll < 0.75f ? -PI / 2
                                     : _random.Range(0.f, 2 * PI);
  const float seconds = _random.Range(0.3f, 9.f);
  // 10 to 150 pixels a second over 0.3 to 9 seconds makes 3 to 1350 pixels.
  const float distance = _random.Range(10.f, 150.f) * seconds;
  const Vector2 from(_random.Range(0.25f, 0.75f) * width, _random.Range(0.25f, 0.75f) * height);
  // Clamping shortens the path but not the time, so such a drag is slower: on a screen 540 wide,
  // 400 pixels to the right from x = 400 end at 539, and 139 pixels take the full duration.
  const Vector2 to(std::clamp(from.x + distance * std::cos(angle), 0.f, width - 1),
                   std::clamp(from.y + distance * std::sin(angle), 0.f, height - 1));
  ++_drags;
  StartGesture(from, to, seconds, now);
}

bool SoakRunner::ClickAButton(double now) {
  const std::vector<Engine::SceneObject*> buttons =
      ActiveInterfaceObjects(_world, [](Engine::SceneObject& object) {
        const Engine::Button* button = object.GetComponent<Engine::Button>();
        return button && button->IsInteractable();
      });
  std::vector<std::pair<Engine::SceneObject*, Vector2>> reachable;
  for (Engine::SceneObject* button : buttons) {
    std::string why;
    // A button that is covered or off the screen is left out here, so the draw below is among
    // those a tap would really reach.
    if (const std::optional<Vector2> point = TapPoint(_world, _hitTest, *button, why))
      reachable.emplace_back(button, *point);
  }
  if (reachable.empty()) return false;
  const auto& [button, point] =
      reachable[static_cast<size_t>(_random.Range(0, static_cast<int>(reachable.size())))];
  ++_clicks[button->Name()];
  StartGesture(point, point, 0, now);
  return true;
}

// Everything is played with finger 0. That works because Step asks for a new action only while no
// gesture is active, so the finger is never put down twice.
void SoakRunner::StartGesture(Vector2 from, Vector2 to, double seconds, double now) {
  _gesture = {true, from, to, now, seconds};
  _world.GetInput().FingerDown(0, from);
}

// One sample a frame: moves along the line while the drag lasts, then the lift.
void SoakRunner::ContinueGesture(double now) {
  const double elapsed = now - _gesture.Start;
  // For a tap Seconds is 0, so this is false and the finger lifts without dividing by 0.
  if (elapsed < _gesture.Seconds) {
    _world.GetInput().FingerMoved(
        0, Vector2::Lerp(_gesture.From, _gesture.To, static_cast<float>(elapsed / _gesture.Seconds)));
    return;
  }
  _gesture.Active = false;
  _world.GetInput().FingerUp(0, _gesture.To);
}

void SoakRunner::SampleMemory() {
  _lastUse = Engine::CurrentMemoryUse();
  // A measure of 0 marks that no first sample has been kept yet.
  if (_firstUse.Measure() == 0) _firstUse = _lastUse;
  _peak = std::max(_peak, _lastUse.Measure());
  _trend.Add(_world.GetClock().FrameCount(), _lastUse.Measure());
}

// Memory counts from a quarter of the run on, and not before every configured level has loaded once
// (its models and textures are then in memory).
uint64_t SoakRunner::WarmUpEnd() const {
  // In a run of 8000 frames with all levels seen by frame 3000, samples count from 3000, not 2000.
  // If some level never loaded, the warm-up lasts all 8000 frames, which leaves Judge next to
  // nothing to go on.
  return std::max(_frames / 4, _allLevelsSeenFrame == 0 ? _frames : _allLevelsSeenFrame);
}

void SoakRunner::Fail(std::string reason) {
  // Keeps the first failure, since later ones may only follow from it.
  if (!_failure.empty()) return;
  _failure = "at frame " + std::to_string(_world.GetClock().FrameCount()) + ", " + reason;
  _world.RequestQuit();
}

int SoakRunner::Finish() {
  // Has to come first: the trend and the end figures printed below include this sample.
  SampleMemory();
  std::string trendDetail;
  const MemoryTrend::Verdict verdict = _trend.Judge(WarmUpEnd(), trendDetail);
  // The run is over, so the call matters for the reason it records: Failed() and the exit code
  // below depend on it.
  if (verdict == MemoryTrend::Verdict::Rising) Fail("memory keeps rising after the warm-up: " + trendDetail);

  std::string levels, clicks;
  int completed = 0, failed = 0;
  for (const auto& [name, tally] : _levels) {
    levels += " " + name + "=" + std::to_string(tally.Loads) + "/" + std::to_string(tally.Completed) + "/" +
              std::to_string(tally.Failed) + "/" + std::to_string(tally.MovedOn);
    completed += tally.Completed;
    failed += tally.Failed;
  }
  for (const auto& [name, count] : _clicks)
    clicks += " " + name + "=" + std::to_string(count);
  const std::string kind = _lastUse.HeapKnown ? "heap" : "resident";
  std::string memory = kind + "_start=" + Kilobytes(_firstUse.Measure()) + " " + kind +
                       "_end=" + Kilobytes(_lastUse.Measure()) + " " + kind + "_peak=" + Kilobytes(_peak);
  if (_lastUse.HeapKnown) {
    memory += " resident_start=" + Kilobytes(_firstUse.ResidentBytes) +
              " resident_end=" + Kilobytes(_lastUse.ResidentBytes);
  }
  const char* judged = verdict == MemoryTrend::Verdict::TooFewSamples ? "not judged"
                       : verdict == MemoryTrend::Verdict::Rising      ? "rising"
                                                                      : "steady";
  std::printf(
      "soak: %s frames=%llu seconds=%.0f completed=%d failed=%d drags=%d taps=%d backs=%d %s memory=%s (%s)\n"
      "soak levels (loads/completed/failed/moved on):%s\n"
      "soak clicks:%s\n",
      Failed() ? "FAILED" : "ok", static_cast<unsigned long long>(_world.GetClock().FrameCount()),
      _world.GetClock().UnscaledTime(), completed, failed, _drags, _taps, _backs, memory.c_str(), judged,
      trendDetail.c_str(), levels.c_str(), clicks.c_str());
  // Sends the summary out before the reason goes to standard error, so they appear in that order
  // where both streams share a terminal.
  std::fflush(stdout);
  if (!Failed()) return 0;
  std::fprintf(stderr, "kelgame: the soak run failed %s\n", _failure.c_str());
  return 1;
}

}  // namespace App
