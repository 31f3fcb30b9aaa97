#pragma once
// Random (version 4) UUIDs in the lower-case 8-4-4-4-12 form the collector wants for session and user ids.

#include <string>

namespace Engine::Analytics {

std::string MakeUuid();

}  // namespace Engine::Analytics
