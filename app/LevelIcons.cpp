#include "app/LevelIcons.h"

#include <memory>
#include <system_error>

#include "core/KelTemplate.h"
#include "platform/backend/gl/EglOffscreenContext.h"
#include "platform/backend/gl/GlRenderBackend.h"
#include "platform/backend/gl/PngFile.h"
#include "platform/render/FrameRenderer.h"
#include "platform/services/Log.h"
#include "progression/GalleryModule.h"

namespace App {

namespace {

constexpr double SETTLE_SECONDS = 1.5;   // the level's start: the camera's cut, a blink, the idle face
constexpr int FALLBACK_ICON_SIZE = 256;  // pixels, for a level without an icon
// Seeds of neighbouring levels lie far apart: the random source's first draws from small, close
// seeds are alike.
constexpr uint64_t SEED_SPREAD = 0x94D049BB133111EBULL;

}  // namespace

int RenderLevelIcons(Engine::World& world, const std::filesystem::path& folder) {
  world.Step();  // the root starts: the named configurations replace the defaults
  const KelTemplateNamespace::GalleryModule* gallery = KelTemplateNamespace::KelTemplate::Gallery();
  const KelTemplateNamespace::GalleryConfiguration* configuration =
      gallery ? gallery->Configuration() : nullptr;
  if (!configuration) {
    Engine::Log::Error("level icons: there is no gallery configuration to list the levels");
    return 1;
  }
  std::string reason;
  const std::unique_ptr<Engine::EglOffscreenContext> context = Engine::EglOffscreenContext::Create(reason);
  const std::unique_ptr<Engine::GlRenderBackend> backend =
      context ? Engine::GlRenderBackend::Create(world.Options().ContentDirectory) : nullptr;
  if (!backend) {
    Engine::Log::Error("level icons are unavailable: " + (context ? "OpenGL 3.3 did not start" : reason));
    return 1;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Engine::Log::Error("level icons: the folder " + folder.string() + " cannot be made: " + error.message());
    return 1;
  }

  Engine::FrameRenderer renderer(*backend);
  bool ok = true;
  for (const KelTemplateNamespace::GalleryConfiguration::LevelHolder& level : configuration->Levels()) {
    const Engine::Vector2 size =
        level.Icon ? level.Icon->Size() : Engine::Vector2{FALLBACK_ICON_SIZE, FALLBACK_ICON_SIZE};
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    world.GetDisplay().SetSize(width, height);
    // Each level its own draws of the patient's random look, the same in every run.
    world.GetRandom().Seed(static_cast<uint64_t>(level.Index + 1) * SEED_SPREAD);
    if (!world.Scenes().LoadScene(level.ID)) {
      ok = false;  // the scene manager has said why
      continue;
    }
    world.StepSeconds(SETTLE_SECONDS);
    renderer.RenderScene(world.Scenes(), width, height);
    const std::string file = (folder / (level.ID + ".png")).string();
    Engine::PixelImage pixels;
    if (!backend->ReadPixels(pixels) || !Engine::WritePng(file, pixels)) {
      Engine::Log::Error("level icons: " + file + " cannot be written");
      ok = false;
      continue;
    }
    Engine::Log::Info("level icon written to " + file);
  }
  return ok ? 0 : 1;
}

}  // namespace App
