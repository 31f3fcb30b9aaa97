#pragma once
// The executable's command line.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace App {

struct Options {
  bool headless = false;
  std::optional<double>
      seconds;  // how long a run lasts; a windowed run without it or frames lasts until closed
  std::optional<int> frames;
  int width = 540;  // of the window in points, or of the headless screen in pixels
  int height = 960;
  std::string screenshot;      // PNG file of the run's last frame
  std::string scene;           // a scene of the build list to play instead of the first
  std::string script;          // a file of scripted input to play (see app/Script.h)
  std::string trace;           // file, "-" for standard output, empty for none
  bool tracePointers = false;  // `pointer` trace events for every pointer sample
  std::optional<std::array<float, 4>> safeAreaInsets;  // pixels from the left, bottom, right, top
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
