#pragma once
// How much memory the process holds now, for long runs that watch it grow.

#include <cstdint>

namespace Engine {

struct MemoryUse {
  uint64_t ResidentBytes = 0;  // the process's resident set; 0 where the system does not say
  // Live heap bytes, known only in sanitizer builds, whose allocator counts them; there its
  // quarantine of freed blocks lifts the resident set for minutes, so the count is the better
  // measure.
  uint64_t HeapBytes = 0;
  bool HeapKnown = false;

  uint64_t Measure() const { return HeapKnown ? HeapBytes : ResidentBytes; }
};

MemoryUse CurrentMemoryUse();

}  // namespace Engine
