#pragma once
// Hard tier, KEL_ASSERT: our own mistakes (no instance behind a service, an invalid id, handle or index).
// Soft tier, the log: bad data and bad input (saves, content, settings, touches) log a line and go on.

#include <cstdio>
#include <cstdlib>

namespace Engine {

[[noreturn]] inline void AssertionFailed(const char* file, int line, const char* condition,
                                         const char* message) {
  std::fprintf(stderr, "%s:%d: assertion failed (%s): %s\n", file, line, condition, message);
  std::abort();
}

}  // namespace Engine

// Debug builds print file, line, condition and message, then abort; release builds compile the check out.
#ifdef NDEBUG
#define KEL_ASSERT(condition, message) ((void)sizeof(!(condition)))
#else
#define KEL_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::Engine::AssertionFailed(__FILE__, __LINE__, #condition, message))
#endif
