#pragma once
// A record as one JSON object, for looking into save files (`kelgame --dump-save FILE`):
//
//   {"class":"Ns.Outer+Inner","passedLevels":["a",null],"highscores":[3],"activeLevelID":null,...}
//
// `class` comes first, then every member under its name in record order; lists are arrays of their
// items, null strings and lists are null, long values are written in full (beyond 2^53 a JSON reader
// may round them). Text is escaped as JSON requires; bytes that are not UTF-8 become U+FFFD.

#include <string>

#include "platform/storage/nrbf/NrbfRecord.h"

namespace Engine::Nrbf {

std::string ToJson(const Record& record);

}  // namespace Engine::Nrbf
