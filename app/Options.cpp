/*
 * Turns the command line into an Options value, or into one error message. ParseOptions walks the
 * arguments once from left to right, and each option that takes a value pulls it from the
 * arguments after it. Numbers go through ParseNumber, which accepts a text only as a whole, and
 * range checks follow at each option. Rules that concern two options wait until the loop is over,
 * when the order they were given in no longer matters.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace App {

namespace {
// from_chars skips no leading space, takes no plus sign and ignores the locale. The pointer check
// refuses leftovers: "12x" stops after 12, and so does "1.5" after 1 when T is an integer. An
// empty text or a number too large for T gives an error code. With leftovers `out` has already
// been written, so callers must drop it on false.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// "WxH", both at least 1 and at most 16384 pixels.
bool ParseSize(std::string_view text, int& width, int& height) {
  // "540x960" splits at index 3 into "540" and "960". In "540x960x2" the second part is "960x2",
  // which ParseNumber refuses.
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width > 0 &&
         height > 0 && width <= 16384 && height <= 16384;
}
}  // namespace

// The defaults in this text are typed by hand: a change to Width, Height or Seed in Options has to
// be repeated here. The string is a literal, so the caller never frees it.
const char* UsageText() {
  return "Usage: kelgame [options]\n"
         "  --headless          run without a window (fixed clock, no display)\n"
         "  --seconds S         length of the run in seconds (headless default 3; a window stays until "
         "closed)\n"
         "  --frames N          length of the run in frames\n"
         "  --size WxH          window size in points, headless screen size in pixels (default 540x960)\n"
         "  --screenshot FILE   write the run's last frame as a PNG file\n"
         "  --scene NAME        play this scene of the build list after the first\n"
         "  --script FILE       play the scripted input in FILE (commands: see the README)\n"
         "  --safe-area L B R T pixels of the screen outside the safe area at the left, bottom, right, top\n"
         "  --trace FILE        write the trace, one JSON object per line ('-': standard output)\n"
         "  --trace-pointers    also trace every pointer sample (`pointer` events)\n"
         "  --data-dir DIR      where saves and settings live\n"
         "                      (default $XDG_DATA_HOME/kelgame or ~/.local/share/kelgame)\n"
         "  --content-dir DIR   the game's content folder (default: next to the executable's source)\n"
         "  --seed N            seed of the random source (default 0)\n"
         "  --soak FRAMES       play FRAMES headless frames of seeded random input and check the game holds\n"
         "                      up (errors, results, memory); prints a summary, exits 1 on a failure\n"
         "  --dump-save FILE    print a save file (levels.dat, configuration.dat) as JSON and exit\n"
         "  --render-icons DIR  write a picture of every level of the level list into DIR and exit\n"
         "  --help              this text\n";
}

// Options apply as they are read, so "--seed 5 --seed 7" leaves 7. The first bad option ends the
// parse and everything read before it is dropped. --help does not stop the loop, so a bad option
// after it is still an error.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Captures `i` by reference: taking a value moves the loop itself past it, so it is not read
    // as an option next. The value is taken whatever it looks like: "--scene --headless" names a
    // scene "--headless" and leaves the window on.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--headless") {
      o.Headless = true;
    } else if (arg == "--help" || arg == "-h") {
      o.Help = true;
    } else if (arg == "--seconds") {
      double s = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, s) || s < 0) {
        error = "--seconds needs a number of seconds, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.Seconds = s;
    } else if (arg == "--frames") {
      int n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, n) || n < 0) {
        error = "--frames needs a number of frames, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.Frames = n;
    } else if (arg == "--soak") {
      int n = 0;
      if (!value(v)) return std::nullopt;
      // Unlike --frames, 0 is refused here.
      if (!ParseNumber(v, n) || n <= 0) {
        error = "--soak needs a number of frames from 1, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.Soak = n;
      o.Headless = true;
    } else if (arg == "--size") {
      if (!value(v)) return std::nullopt;
      if (!ParseSize(v, o.Width, o.Height)) {
        error = "--size needs WIDTHxHEIGHT in pixels, such as 540x960, not '" + std::string(v) + "'";
        return std::nullopt;
      }
    } else if (arg == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.Screenshot = v;
    } else if (arg == "--scene") {
      if (!value(v)) return std::nullopt;
      o.Scene = v;
    } else if (arg == "--seed") {
      uint64_t n = 0;
      if (!value(v)) return std::nullopt;
      // T is unsigned, so from_chars accepts no minus sign and "-1" fails without a range check.
      if (!ParseNumber(v, n)) {
        error = "--seed needs a whole number, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.Seed = n;
    } else if (arg == "--script") {
      if (!value(v)) return std::nullopt;
      o.Script = v;
    } else if (arg == "--trace-pointers") {
      o.TracePointers = true;
    } else if (arg == "--safe-area") {
      std::array<float, 4> insets{};
      // Each round takes one more argument: "--safe-area 0 34 0 47" gives left 0, bottom 34, right
      // 0 and top 47. With fewer than four left, value() reports the missing one.
      for (float& inset : insets) {
        if (!value(v)) return std::nullopt;
        // from_chars also reads "inf" and "nan", and nan would pass the test for negatives, hence
        // isfinite.
        if (!ParseNumber(v, inset) || !std::isfinite(inset) || inset < 0) {
          error = "--safe-area needs four pixel counts from 0 (left bottom right top), not '" +
                  std::string(v) + "'";
          return std::nullopt;
        }
      }
      o.SafeAreaInsets = insets;
    } else if (arg == "--trace") {
      if (!value(v)) return std::nullopt;
      o.Trace = v;
    } else if (arg == "--data-dir") {
      if (!value(v)) return std::nullopt;
      o.DataDirectory = v;
    } else if (arg == "--dump-save") {
      if (!value(v)) return std::nullopt;
      o.DumpSave = v;
    } else if (arg == "--render-icons") {
      if (!value(v)) return std::nullopt;
      o.RenderIcons = v;
      o.Headless = true;
    } else if (arg == "--content-dir") {
      if (!value(v)) return std::nullopt;
      o.ContentDirectory = v;
    } else {
      // There are no positional arguments, so a bare word ends here too.
      error = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  // Tests whether --soak was given, not its number, and catches the pair in either order.
  if (o.Soak && !o.Script.empty()) {
    error = "--soak plays input of its own and takes no --script";
    return std::nullopt;
  }
  if (o.Soak) o.Frames = o.Soak;  // the soak's length wins over --frames
  return o;
}

}  // namespace App
