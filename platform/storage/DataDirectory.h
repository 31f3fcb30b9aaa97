#pragma once
// Where saves and settings live: the --data-dir option, else $XDG_DATA_HOME/kelgame, else
// ~/.local/share/kelgame. Made on demand.

#include <filesystem>

namespace Engine::DataDirectory {

std::filesystem::path Resolve(const std::filesystem::path& option);
// The current world's data directory, created if missing.
std::filesystem::path Get();

}  // namespace Engine::DataDirectory
