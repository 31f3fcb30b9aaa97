#pragma once
// The executable's command line.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace App {

struct Options {
  bool Headless = false;
  std::optional<double>
      Seconds;  // how long a run lasts; a windowed run without it or frames lasts until closed
  std::optional<int> Frames;
  int Width = 540;  // of the window in points, or of the headless screen in pixels
  int Height = 960;
  std::string Screenshot;      // PNG file of the run's last frame
  std::string Scene;           // a scene of the build list to play instead of the first
  std::string Script;          // a file of scripted input to play (see app/Script.h)
  std::string Trace;           // file, "-" for standard output, empty for none
  bool TracePointers = false;  // `pointer` trace events for every pointer sample
  std::optional<std::array<float, 4>> SafeAreaInsets;  // pixels from the left, bottom, right, top
  std::string DataDirectory;
  std::string ContentDirectory;
  uint64_t Seed = 0;
  std::optional<int> Soak;  // frames of random play (app/SoakRunner.h); implies --headless
  std::string DumpSave;     // print this save file as JSON and exit
  std::string RenderIcons;  // write a picture of every listed level into this folder and exit (headless)
  bool Help = false;
};

// Parses argv; on a bad option returns nothing and sets `error`.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
const char* UsageText();

}  // namespace App
