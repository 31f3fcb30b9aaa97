#pragma once
// A private copy of the project's content folder that a test may change before a world boots.

#include <filesystem>
#include <string>

namespace Testing {

class ContentFixture {
 public:
  ContentFixture();  // copies the project's content
  ~ContentFixture();
  ContentFixture(const ContentFixture&) = delete;
  ContentFixture& operator=(const ContentFixture&) = delete;

  const std::filesystem::path& Directory() const { return _dir; }
  // Writes (or replaces) a file under the content folder.
  void Write(const std::string& relativePath, const std::string& text) const;
  void Remove(const std::string& relativePath) const;
  // resources/<name>.json
  void WriteResource(const std::string& name, const std::string& text) const {
    Write("resources/" + name + ".json", text);
  }

 private:
  std::filesystem::path _dir;
};

}  // namespace Testing
