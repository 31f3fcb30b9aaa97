#pragma once
// Runs the game binary (KELGAME_BINARY) as a player's machine would, for the end-to-end tests.

#include <array>
#include <cstdio>
#include <string>

namespace Testing {

// Runs the game with these arguments and returns its standard output, with its log lines if asked.
inline std::string RunGame(const std::string& arguments, int& status, bool withLog = false) {
  const std::string command =
      std::string(KELGAME_BINARY) + " " + arguments + (withLog ? " 2>&1" : " 2>/dev/null");
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
    out.append(buf.data(), n);
  status = pclose(pipe);
  return out;
}

}  // namespace Testing
