// kelgame: the game. In a window (the default) the loop runs on the real clock at the target frame
// rate, drawing every frame; headless (--headless) a fixed clock drives it for the asked number of
// frames, draws nothing unless a screenshot is asked for, and the trace shows what the game did.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Options.h"
#include "app/SaveDump.h"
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

int RunHeadless(Engine::World& world, const App::Options& options) {
  // Drawing needs a GL context, made only when a screenshot is due, so other runs stay fast and run
  // on machines without any GL.
  std::unique_ptr<Engine::EglOffscreenContext> context;
  std::unique_ptr<Engine::GlRenderBackend> backend;
  if (!options.screenshot.empty()) {
    std::string reason;
    context = Engine::EglOffscreenContext::Create(reason);
    if (context) backend = Engine::GlRenderBackend::Create(world.Options().contentDirectory);
    if (!backend)
      Engine::Log::Error("screenshots are unavailable: " + (context ? "OpenGL 3.3 did not start" : reason));
  }
  const double seconds = options.seconds ? *options.seconds : DEFAULT_HEADLESS_SECONDS;
  world.StepFrames(options.frames ? *options.frames
                                  : static_cast<int>(seconds / world.GetClock().FixedStep() + 0.5));
  if (!backend) return 0;
  // The state the last frame left: what its render step would have drawn.
  Engine::FrameRenderer renderer(*backend);
  renderer.Render(world.Scenes(), world.GetDisplay().Width(), world.GetDisplay().Height());
  return WriteScreenshot(*backend, options.screenshot) ? 0 : 1;
}

int RunWindowed(Engine::World& world, const App::Options& options, Engine::SdlWindow& window) {
  std::unique_ptr<Engine::GlRenderBackend> backend =
      Engine::GlRenderBackend::Create(world.Options().contentDirectory);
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

  world.GetClock().SetTargetFrameRate(WINDOW_FRAME_RATE);
  double elapsed = 0;
  for (int frame = 0; !world.QuitRequested(); ++frame) {
    if ((options.frames && frame >= *options.frames) || (options.seconds && elapsed >= *options.seconds))
      break;
    const double frameSeconds = window.WaitForNextFrame(world.GetClock().TargetFrameRate());
    elapsed += frameSeconds;
    world.Frame(frameSeconds);
  }
  const bool ok = options.screenshot.empty() || WriteScreenshot(*backend, options.screenshot);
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
  if (options->help) {
    std::fputs(App::UsageText(), stdout);
    return 0;
  }
  if (!options->dumpSave.empty()) return App::DumpSave(options->dumpSave);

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

  // The window comes first: the game boots on the screen size it really has.
  std::unique_ptr<Engine::SdlWindow> window;
  if (!options->headless) {
    window = Engine::SdlWindow::Open("Crack Doctor", options->width, options->height);
    if (!window) return 1;
    Engine::PixelImage icon;
    if (std::string why; Engine::ReadPng(worldOptions.contentDirectory / "images/icon.png", icon, why))
      window->SetIcon(icon);
    else
      Engine::Log::Warning("no window icon: " + why);
    world.GetDisplay().SetSize(window->PixelWidth(), window->PixelHeight());
  } else {
    world.GetDisplay().SetSize(options->width, options->height);
  }

  KelTemplateNamespace::InstallStartupHooks(world);
  world.Boot();
  if (!options->scene.empty() && !world.Scenes().LoadScene(options->scene)) return 1;
  return window ? RunWindowed(world, *options, *window) : RunHeadless(world, *options);
}
