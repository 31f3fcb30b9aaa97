#pragma once
// Whole-file replacement for save files: the new bytes go to a temporary file in the same folder, which
// is flushed to the disk and renamed over the old file. Anyone reading the file, and the file left by a
// crash at any moment, holds the old bytes or the new ones, never a mix. POSIX only.
//
// A crash between creating the temporary file and the rename leaves that file behind, named
// ".<name>.<pid>-<n>.tmp" next to the target; RemoveLeftovers clears them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AtomicFile {
 public:
  enum class Sync : uint8_t {
    Full,  // fsync the file before the rename and its folder after: the new file survives a power loss
    None,  // no fsync: still all-or-nothing when the process dies, not when the machine does
  };

  static constexpr std::size_t DEFAULT_MAX_READ_BYTES = std::size_t{64} << 20;

  // Replaces (or creates) the file at `path` with `bytes`. On failure returns false, leaves any old
  // file as it was and sets `*error` (when not null) to a message naming the path and the cause.
  static bool Write(const std::filesystem::path& path, std::span<const std::byte> bytes, std::string* error,
                    Sync sync = Sync::Full);
  static bool Write(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                    Sync sync = Sync::Full);

  // The whole file at `path` into `bytes` (replacing its contents). On failure (no file, an unreadable
  // one, or one longer than `maxBytes`) returns false with `bytes` empty and sets `*error`.
  static bool ReadAll(const std::filesystem::path& path, std::vector<std::byte>& bytes,
                      std::string* error = nullptr, std::size_t maxBytes = DEFAULT_MAX_READ_BYTES);
  static bool ReadAll(const std::filesystem::path& path, std::string& bytes, std::string* error = nullptr,
                      std::size_t maxBytes = DEFAULT_MAX_READ_BYTES);

  // True when anything (a file, a folder) is at `path`.
  static bool Exists(const std::filesystem::path& path);
  // Deletes the file at `path`; no file there is no failure. On failure returns false and sets `*error`
  // (when not null) to a message naming the path and the cause.
  static bool Remove(const std::filesystem::path& path, std::string* error = nullptr);

  // Deletes the temporary files that interrupted writes of `path` left in its folder. Do not call it
  // while another thread or process writes the same path: its write would fail.
  static void RemoveLeftovers(const std::filesystem::path& path);
};

}  // namespace Engine
