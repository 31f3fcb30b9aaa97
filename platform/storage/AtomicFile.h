#pragma once
// Whole-file reads and crash-safe writes: a write goes to a temporary file in the same folder,
// is flushed to the disk and renamed over the old file, so a crash leaves the old or the new
// content, never a mix.

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine::AtomicFile {

// Replaces `path` with `bytes`. With `flush` false the data is not forced to the disk before the
// rename (faster; still never a torn file, but a power loss may lose the latest write).
bool Write(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
           bool flush = true);
bool ReadAll(const std::filesystem::path& path, std::string& out);

}  // namespace Engine::AtomicFile
