/*
 * Gives each fixture its own folder, filled with a recursive copy of the project's content, so
 * that changes made through relative paths never touch the original.
 */
#include "tests/support/ContentFixture.h"

#include <unistd.h>

#include <atomic>

#include "tests/support/TestWorld.h"

namespace Testing {

ContentFixture::ContentFixture() {
  // The counter separates fixtures within one process and the process id separates parallel runs;
  // a leftover folder of the same name is cleared before copying.
  static std::atomic<int> counter{0};
  _dir = std::filesystem::temp_directory_path() /
         ("kel-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(_dir);
  std::filesystem::copy(TestWorld::ProjectContent(), _dir, std::filesystem::copy_options::recursive);
}

ContentFixture::~ContentFixture() {
  // With an error code a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(_dir, ec);
}

void ContentFixture::Write(const std::string& relativePath, const std::string& text) const {
  WriteFile(_dir / relativePath, text);
}

void ContentFixture::Remove(const std::string& relativePath) const {
  std::filesystem::remove(_dir / relativePath);
}

}  // namespace Testing
