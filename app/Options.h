#pragma once
// The executable's command line.

#include <cstdint>
#include <optional>
#include <string>

namespace App {

struct Options {
  bool headless = false;
  std::optional<double> seconds;  // how long a headless run lasts
  std::optional<int> frames;
  std::string trace;  // file, "-" for standard output, empty for none
  std::string dataDirectory;
  std::string contentDirectory;
  uint64_t seed = 0;
  std::string dumpSave;  // print this save file as JSON and exit
  bool help = false;
};

// Parses argv; on a bad option returns nothing and sets `error`.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
const char* UsageText();

}  // namespace App
