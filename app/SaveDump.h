#pragma once
// `kelgame --dump-save FILE`: prints a save file's record as one JSON object.

#include <string>

namespace App {

// 0 with the JSON on standard output; 1 with the reason on standard error.
int DumpSave(const std::string& file);

}  // namespace App
