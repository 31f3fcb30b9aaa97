// kelgame: the game. In a window (the default) the loop runs on the real clock at the target frame
// rate, drawing every frame; headless (--headless) a fixed clock drives it for the asked number of
// frames, draws nothing unless a screenshot is asked for, and the trace shows what the game did.
// Both can play a script of input (--script).

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/LevelIcons.h"
#include "app/Options.h"
#include "app/ResumeSavedLevel.h"
#include "app/SaveDump.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/SoakRunner.h"
#include "core/TemplateRegistration.h"
#include "platform/backend/gl/EglOffscreenContext.h"
#include "platform/backend/gl/GlRenderBackend.h"
#include "platform/backend/gl/PngFile.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlRumble.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/loop/World.h"
#include "platform/render/FrameRenderer.h"
#include "platform/services/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "template/TemplateComposition.h"

#ifndef KEL_DEFAULT_CONTENT_DIR
#define KEL_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

constexpr int WINDOW_FRAME_RATE = 60;
constexpr double DEFAULT_HEADLESS_SECONDS = 3;

// Reads the frame the backend drew last into a PNG file.
bool WriteScreenshot(Engine::RenderBackend& backend, const std::string& file) {
  Engine::PixelImage pixels;
  if (!backend.ReadPixels(pixels) || !Engine::WritePng(file, pixels)) {
    Engine::Log::Error("the screenshot " + file + " cannot be written");
    return false;
  }
  Engine::Log::Info("screenshot written to " + file);
  return true;
}

// The interface's hit test that `click` taps through: the object of the graphic the event system
// would hit at that point.
App::HitTest InterfaceHitTest(Engine::World& world) {
  return [&world](Engine::Vector2 point) -> Engine::SceneObject* {
    Engine::Graphic* hit = world.GetEvents().Raycast(point);
    return hit ? &hit->GetSceneObject() : nullptr;
  };
}

// `pointer` trace events for every pointer sample, the window's and the script's alike.
void TracePointers(Engine::World& world) {
  world.GetInput().PointerSampled.Add([&world](const Engine::PointerSample& sample) {
    static constexpr const char* PHASES[] = {"down", "move", "stationary", "up", "cancel"};
    world.GetTrace().Write("pointer", {{"id", sample.PointerId},
                                       {"phase", PHASES[static_cast<int>(sample.Phase)]},
                                       {"x", sample.Position.x},
                                       {"y", sample.Position.y}});
  });
}

std::unique_ptr<App::ScriptRunner> StartScript(Engine::World& world, std::optional<App::Script>& script,
                                               App::ScriptRunner::ScreenshotWriter screenshots) {
  if (!script) return nullptr;
  return std::make_unique<App::ScriptRunner>(world, std::move(*script), InterfaceHitTest(world),
                                             std::move(screenshots));
}

// Whether the run is over before its next frame: at --frames or --seconds when either is given,
// else at the end of the script; without either, a headless run lasts DEFAULT_HEADLESS_SECONDS and
// a window stays until closed. Lengths in seconds round to whole frames of the fixed step.
bool RunIsOver(const App::Options& options, const Engine::Clock& clock, const App::ScriptRunner* script) {
  const double elapsed = clock.UnscaledTime() + clock.FixedStep() / 2;
  if (options.Frames || options.Seconds) {
    return (options.Frames && clock.FrameCount() >= static_cast<uint64_t>(*options.Frames)) ||
           (options.Seconds && elapsed >= *options.Seconds);
  }
  if (script) return script->Finished();
  return options.Headless && elapsed >= DEFAULT_HEADLESS_SECONDS;
}

int RunHeadless(Engine::World& world, const App::Options& options, std::optional<App::Script>& script,
                App::SoakRunner* soak) {
  // Drawing needs a GL context, made only when a screenshot is due, so other runs stay fast and run
  // on machines without any GL.
  std::unique_ptr<Engine::EglOffscreenContext> context;
  std::unique_ptr<Engine::GlRenderBackend> backend;
  if (!options.Screenshot.empty() || (script && script->TakesScreenshots())) {
    std::string reason;
    context = Engine::EglOffscreenContext::Create(reason);
    if (context) backend = Engine::GlRenderBackend::Create(world.Options().ContentDirectory);
    if (!backend)
      Engine::Log::Error("screenshots are unavailable: " + (context ? "OpenGL 3.3 did not start" : reason));
  }
  std::optional<Engine::FrameRenderer> renderer;
  if (backend) renderer.emplace(*backend);
  // What the frame's render step would draw, drawn only for the picture.
  const auto render = [&] {
    renderer->Render(world.Scenes(), world.GetDisplay().Width(), world.GetDisplay().Height());
  };
  App::ScriptRunner::ScreenshotWriter screenshots;
  if (backend) {
    screenshots = [&](const std::string& file) {
      render();
      return WriteScreenshot(*backend, file);
    };
  }
  const std::unique_ptr<App::ScriptRunner> runner = StartScript(world, script, screenshots);

  while (!world.QuitRequested() && !RunIsOver(options, world.GetClock(), runner.get()))
    world.Step();
  if (soak) return soak->Finish();
  const bool scriptOk = !runner || !runner->Failed();
  if (options.Screenshot.empty() || !backend) return scriptOk ? 0 : 1;
  render();  // the state the last frame left
  return WriteScreenshot(*backend, options.Screenshot) && scriptOk ? 0 : 1;
}

int RunWindowed(Engine::World& world, const App::Options& options, Engine::SdlWindow& window,
                std::optional<App::Script>& script) {
  std::unique_ptr<Engine::GlRenderBackend> backend =
      Engine::GlRenderBackend::Create(world.Options().ContentDirectory);
  if (!backend) return 1;
  Engine::FrameRenderer renderer(*backend);
  if (auto device = Engine::SdlAudioDevice::Open(world.GetAudio().Mixer(),
                                                 [](std::string_view line) { Engine::Log::Warning(line); }))
    world.GetAudio().SetDevice(std::move(device));
  const std::unique_ptr<Engine::SdlRumble> rumble = Engine::SdlRumble::Open();
  if (rumble) world.GetHaptics().SetBackend([&rumble](Engine::HapticKind kind) { rumble->Play(kind); });

  Engine::Display& display = world.GetDisplay();
  world.AddFrameHook(Engine::FramePhase::Input, [&] {
    window.PollEvents(world.GetInput(), display);
    if (window.CloseRequested()) world.RequestQuit();
  });
  world.AddFrameHook(Engine::FramePhase::Render, [&] {
    backend->SetPresentSize(window.PixelWidth(), window.PixelHeight());
    renderer.Render(world.Scenes(), display.Width(), display.Height());
    window.SwapBuffers();
  });
  // After the window's hooks: the script's pointers follow the window's in a frame, and its
  // screenshots read the frame just drawn.
  const std::unique_ptr<App::ScriptRunner> runner =
      StartScript(world, script, [&](const std::string& file) { return WriteScreenshot(*backend, file); });

  world.GetClock().SetTargetFrameRate(WINDOW_FRAME_RATE);
  while (!world.QuitRequested() && !RunIsOver(options, world.GetClock(), runner.get()))
    world.Frame(window.WaitForNextFrame(world.GetClock().TargetFrameRate()));
  const bool ok = (options.Screenshot.empty() || WriteScreenshot(*backend, options.Screenshot)) &&
                  (!runner || !runner->Failed());
  world.GetAudio().SetDevice(nullptr);  // the SDL device stops before the window's SDL goes
  world.GetHaptics().SetBackend(nullptr);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<App::Options> options = App::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "kelgame: %s\n%s", error.c_str(), App::UsageText());
    return 2;
  }
  if (options->Help) {
    std::fputs(App::UsageText(), stdout);
    return 0;
  }
  if (!options->DumpSave.empty()) return App::DumpSave(options->DumpSave);

  Engine::WorldOptions worldOptions;
  worldOptions.ContentDirectory =
      options->ContentDirectory.empty() ? KEL_DEFAULT_CONTENT_DIR : options->ContentDirectory;
  worldOptions.DataDirectory = options->DataDirectory;
  worldOptions.Seed = options->Seed;

  KelTemplateNamespace::RegisterTypes();
  // Declared before the world: its teardown still writes the session's last trace lines.
  std::unique_ptr<std::ofstream> traceFile;
  Engine::World world(worldOptions);

  if (options->Trace == "-") {
    world.GetTrace().AddSink([](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    });
  } else if (!options->Trace.empty()) {
    traceFile = std::make_unique<std::ofstream>(options->Trace);
    if (!*traceFile) {
      std::fprintf(stderr, "kelgame: cannot write the trace file %s\n", options->Trace.c_str());
      return 1;
    }
    // Each line reaches the file at once, like the standard output's: a watcher follows the run as it
    // plays, and a run that dies keeps its trace up to the end.
    world.GetTrace().AddSink([&traceFile](std::string_view line) {
      *traceFile << line << '\n' << std::flush;
    });
  }

  if (options->TracePointers) TracePointers(world);
  // Read whole before the game starts: a bad line stops the run before anything happens.
  std::optional<App::Script> script;
  if (!options->Script.empty() && !(script = App::Script::Load(options->Script))) return 1;

  // The window comes first: the game boots on the screen size it really has.
  std::unique_ptr<Engine::SdlWindow> window;
  Engine::Display& display = world.GetDisplay();
  if (!options->Headless) {
    window = Engine::SdlWindow::Open("Crack Doctor", options->Width, options->Height);
    if (!window) return 1;
    Engine::PixelImage icon;
    if (std::string why; Engine::ReadPng(worldOptions.ContentDirectory / "images/icon.png", icon, why))
      window->SetIcon(icon);
    else
      Engine::Log::Warning("no window icon: " + why);
    display.SetSize(window->PixelWidth(), window->PixelHeight());
  } else {
    display.SetSize(options->Width, options->Height);
  }
  if (const auto& insets = options->SafeAreaInsets)
    display.SetSafeAreaInsets((*insets)[0], (*insets)[1], (*insets)[2], (*insets)[3]);

  std::unique_ptr<App::SoakRunner> soak;
  if (options->Soak)
    soak = std::make_unique<App::SoakRunner>(world, *options->Soak, options->Seed, InterfaceHitTest(world));
  KelTemplateNamespace::InstallStartupHooks(world);
  world.Boot();
  if (!options->RenderIcons.empty()) return App::RenderLevelIcons(world, options->RenderIcons);
  if (options->Scene.empty())
    App::ResumeSavedLevel(world);
  else if (!world.Scenes().LoadScene(options->Scene))
    return 1;
  return window ? RunWindowed(world, *options, *window, script)
                : RunHeadless(world, *options, script, soak.get());
}
