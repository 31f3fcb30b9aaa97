// The game's own interface, booted from the project's template and level scene: a frame with the
// main menu up, and a menu round trip (the level list shown and hidden with their fades and delayed
// switches), each with heap allocations per iteration (the "allocs" counter; the target is 0).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "core/KelTemplate.h"
#include "core/TemplateRegistration.h"
#include "platform/loop/World.h"
#include "template/TemplateComposition.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;

namespace {

std::unique_ptr<Engine::World> BootGame() {
  Engine::WorldOptions o;
  o.ContentDirectory = KEL_CONTENT_DIR;
  o.DataDirectory = std::filesystem::temp_directory_path() / "kel-bench-menus";
  o.LogToStandardError = false;
  RegisterTypes();
  auto world = std::make_unique<Engine::World>(o);
  InstallStartupHooks(*world);
  world->Boot();
  world->StepSeconds(1);  // the level flow has shown the main menu and its fade is over
  return world;
}

void ReportAllocations(benchmark::State& state, const Bench::AllocationScope& scope) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(scope.Count()), benchmark::Counter::kAvgIterations);
}

void BM_MainMenuFrame(benchmark::State& state) {
  auto world = BootGame();
  Bench::AllocationScope scope;
  for (auto _ : state)
    world->Step();
  ReportAllocations(state, scope);
}
BENCHMARK(BM_MainMenuFrame);

// One iteration: the main menu hides and the level list shows a quarter second later, both fading,
// then back; 40 frames in all.
void BM_MenuRoundTrip(benchmark::State& state) {
  auto world = BootGame();
  UIModule& ui = *KelTemplate::UI();
  const auto roundTrip = [&] {
    ui.Hide(UIElementType::MainMenu);
    ui.Show(UIElementType::GalleryMenu, UIModule::UI_ELEMENTS_DEFAULT_TOGGLE_DURATION, 0.25f);
    world->StepFrames(20);
    ui.Hide(UIElementType::GalleryMenu);
    ui.Show(UIElementType::MainMenu, UIModule::UI_ELEMENTS_DEFAULT_TOGGLE_DURATION, 0.25f);
    world->StepFrames(20);
  };
  roundTrip();  // the level list's cells are built at its first opening
  Bench::AllocationScope scope;
  for (auto _ : state)
    roundTrip();
  ReportAllocations(state, scope);
}
BENCHMARK(BM_MenuRoundTrip);

// The same with a HUD element, whose show opens no screen: the element's own fade and switch-off.
void BM_HudElementRoundTrip(benchmark::State& state) {
  auto world = BootGame();
  UIModule& ui = *KelTemplate::UI();
  Bench::AllocationScope scope;
  for (auto _ : state) {
    ui.Show(UIElementType::TotalCoinsText);
    world->StepFrames(20);
    ui.Hide(UIElementType::TotalCoinsText);
    world->StepFrames(20);
  }
  ReportAllocations(state, scope);
}
BENCHMARK(BM_HudElementRoundTrip);

}  // namespace

BENCHMARK_MAIN();
