#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

namespace Engine {

namespace {

std::string ErrnoText(int code) {
  return std::generic_category().message(code);
}

bool Fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

// The prefix and suffix of the temporary files of `name`; between them go the process id and a counter.
std::string TemporaryPrefix(const std::filesystem::path& name) {
  return "." + name.string() + ".";
}
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";

// Closes a descriptor on every path out of a function, unless released.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : _fd(fd) {}
  ~FileDescriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return _fd; }
  // Closes now and reports the error of close(), which can be the first report of a failed write.
  int Close() {
    const int result = ::close(_fd);
    _fd = -1;
    return result;
  }

 private:
  int _fd;
};

bool WriteAllBytes(int fd, std::span<const std::byte> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

template <class Container>
bool ReadInto(const std::filesystem::path& path, Container& bytes, std::string* error, std::size_t maxBytes) {
  using Byte = typename Container::value_type;
  bytes.clear();
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail(error, "cannot open '" + path.string() + "': " + ErrnoText(errno));
  FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(file.Get(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      return Fail(error, "cannot read '" + path.string() + "': " + ErrnoText(EISDIR));
    }
    if (info.st_size > 0) bytes.reserve(std::min(static_cast<std::size_t>(info.st_size), maxBytes) + 1);
  }
  // Read until the end rather than trusting the size: the file may be growing, or report no size.
  Byte chunk[16384];
  for (;;) {
    const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return Fail(error, "cannot read '" + path.string() + "': " + ErrnoText(errno));
    }
    if (got == 0) return true;
    if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
      bytes.clear();
      return Fail(error,
                  "cannot read '" + path.string() + "': larger than " + std::to_string(maxBytes) + " bytes");
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::span<const std::byte> bytes,
                       std::string* error, Sync sync) {
  const std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == "..") {
    return Fail(error, "cannot write '" + path.string() + "': not a file name");
  }
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

  // A name no other write uses: this process's id and a counter. A leftover of an earlier process with
  // the same id is skipped by O_EXCL.
  static std::atomic<uint64_t> counter{0};
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = folder / (TemporaryPrefix(name) + std::to_string(::getpid()) + "-" +
                          std::to_string(counter++) + std::string(TEMPORARY_SUFFIX));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) {
      return Fail(error, "cannot create a temporary file for '" + path.string() + "': " + ErrnoText(errno));
    }
  }
  FileDescriptor file(fd);
  const auto abandon = [&](std::string_view step, int code) {
    ::unlink(temporary.c_str());
    return Fail(error, "cannot " + std::string(step) + " '" + temporary.string() + "': " + ErrnoText(code));
  };

  // The new file keeps the permissions of the one it replaces.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(file.Get(), old.st_mode & 07777);

  if (!WriteAllBytes(file.Get(), bytes)) return abandon("write", errno);
  if (sync == Sync::Full && ::fsync(file.Get()) != 0) return abandon("flush", errno);
  if (file.Close() != 0) return abandon("close", errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return Fail(error, "cannot replace '" + path.string() + "': " + ErrnoText(code));
  }
  if (sync == Sync::Full) {
    // Makes the rename itself durable. The file is replaced either way, so a folder that cannot be
    // flushed (some file systems refuse) does not fail the write.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
      ::fsync(folderFd);
      ::close(folderFd);
    }
  }
  return true;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                       Sync sync) {
  return Write(path, std::as_bytes(std::span(bytes.data(), bytes.size())), error, sync);
}

bool AtomicFile::ReadAll(const std::filesystem::path& path, std::vector<std::byte>& bytes, std::string* error,
                         std::size_t maxBytes) {
  return ReadInto(path, bytes, error, maxBytes);
}

bool AtomicFile::ReadAll(const std::filesystem::path& path, std::string& bytes, std::string* error,
                         std::size_t maxBytes) {
  return ReadInto(path, bytes, error, maxBytes);
}

bool AtomicFile::Exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool AtomicFile::Remove(const std::filesystem::path& path, std::string* error) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  return Fail(error, "cannot delete '" + path.string() + "': " + ErrnoText(errno));
}

void AtomicFile::RemoveLeftovers(const std::filesystem::path& path) {
  const std::string prefix = TemporaryPrefix(path.filename());
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code code;
  for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    const std::string entryName = it->path().filename().string();
    if (entryName.size() <= prefix.size() + TEMPORARY_SUFFIX.size() || !entryName.starts_with(prefix) ||
        !entryName.ends_with(TEMPORARY_SUFFIX)) {
      continue;
    }
    // Only names this class makes: "<pid>-<counter>" between prefix and suffix.
    const std::string_view middle = std::string_view(entryName).substr(
        prefix.size(), entryName.size() - prefix.size() - TEMPORARY_SUFFIX.size());
    if (middle.find_first_not_of("0123456789-") != std::string_view::npos) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace Engine
