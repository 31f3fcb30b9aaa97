// kelgame: the game. Until the window arrives every run is headless: a fixed clock drives the
// loop for the asked number of frames and the trace shows what the game did.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Options.h"
#include "app/SaveDump.h"
#include "core/TemplateRegistration.h"
#include "platform/loop/World.h"

#ifndef KEL_DEFAULT_CONTENT_DIR
#define KEL_DEFAULT_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
  std::string error;
  const std::optional<App::Options> options = App::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "kelgame: %s\n%s", error.c_str(), App::UsageText());
    return 2;
  }
  if (options->help) {
    std::fputs(App::UsageText(), stdout);
    return 0;
  }
  if (!options->dumpSave.empty()) return App::DumpSave(options->dumpSave);
  // The window backend is where a run without --headless will go.
  if (!options->headless) std::fputs("kelgame: this build has no window yet; running headless\n", stderr);

  Engine::WorldOptions worldOptions;
  worldOptions.contentDirectory =
      options->contentDirectory.empty() ? KEL_DEFAULT_CONTENT_DIR : options->contentDirectory;
  worldOptions.dataDirectory = options->dataDirectory;
  worldOptions.seed = options->seed;

  KelTemplateNamespace::RegisterTypes();
  // Declared before the world: its teardown still writes the session's last trace lines.
  std::unique_ptr<std::ofstream> traceFile;
  Engine::World world(worldOptions);

  if (options->trace == "-") {
    world.GetTrace().AddSink([](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    });
  } else if (!options->trace.empty()) {
    traceFile = std::make_unique<std::ofstream>(options->trace);
    if (!*traceFile) {
      std::fprintf(stderr, "kelgame: cannot write the trace file %s\n", options->trace.c_str());
      return 1;
    }
    world.GetTrace().AddSink([&traceFile](std::string_view line) { *traceFile << line << '\n'; });
  }

  KelTemplateNamespace::InstallStartupHooks(world);
  world.Boot();
  const int frames =
      options->frames
          ? *options->frames
          : static_cast<int>((options->seconds ? *options->seconds : 3.0) / world.GetClock().FixedStep() +
                             0.5);
  world.StepFrames(frames);
  return 0;
}
