/*
 * Picks the data directory from the option, the environment or the working directory, and creates
 * it when asked for.
 */
#include "platform/storage/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "platform/loop/World.h"
#include "platform/services/Log.h"

namespace Engine::DataDirectory {

std::filesystem::path Resolve(const std::filesystem::path& option) {
  if (!option.empty()) return option;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "kelgame";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "kelgame";
  }
  // Reached only when both variables are unset or empty, so the result then depends on where the
  // process was started.
  return std::filesystem::current_path() / "kelgame-data";
}

std::filesystem::path Get() {
  const std::filesystem::path dir = World::Current().Options().DataDirectory;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A failure is only logged: the caller still gets the path, and its own file access will fail.
  if (ec) Log::Error("Cannot create the data directory " + dir.string() + ": " + ec.message());
  return dir;
}

}  // namespace Engine::DataDirectory
