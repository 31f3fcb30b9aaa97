/*
 * Registers the recording component under its data name and backs ContentDir with a new temporary
 * folder that is deleted along with it.
 */
#include "EngineTestSupport.h"

#include <unistd.h>

#include <atomic>

#include "platform/scene/TypeRegistry.h"

namespace EngineTests {

void RegisterRecorder() {
  Engine::TypeRegistry::Instance().Component<Recorder>("TestRecorder").Field("label", &Recorder::Label);
}

namespace {
std::filesystem::path FreshFolder(const std::string& kind) {
  static std::atomic<int> counter{0};
  // The process id separates test processes running at once, and the counter separates folders
  // within one.
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("kel-engine-" + kind + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Clears what an earlier process with the same id may have left behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

ContentDir::ContentDir() : _dir(FreshFolder("content")) {}

ContentDir::~ContentDir() {
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(_dir, ec);
}

void ContentDir::Write(const std::string& relativePath, const std::string& text) const {
  Testing::WriteFile(_dir / relativePath, text);
}

void ContentDir::WriteBuildList(std::initializer_list<std::string> sceneNames) const {
  std::string text = "{\"scenes\": [";
  bool first = true;
  for (const std::string& name : sceneNames) {
    if (!first) text += ", ";
    first = false;
    text += "{\"name\": \"" + name + "\", \"path\": \"scenes/" + name + ".json\"}";
  }
  text += "]}";
  Write("build_list.json", text);
}

}  // namespace EngineTests
