#include "platform/services/MemoryUse.h"

#include <unistd.h>

#include <cstddef>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define KEL_HEAP_COUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEL_HEAP_COUNTED 1
#endif
#endif
#ifdef KEL_HEAP_COUNTED
// The sanitizer runtime's count of live heap bytes (declared by clang's
// <sanitizer/allocator_interface.h>, which GCC does not ship).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Engine {

MemoryUse CurrentMemoryUse() {
  MemoryUse use;
  std::ifstream statm("/proc/self/statm");  // total and resident pages
  uint64_t totalPages = 0, residentPages = 0;
  if (statm >> totalPages >> residentPages)
    use.ResidentBytes = residentPages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
#ifdef KEL_HEAP_COUNTED
  use.HeapBytes = __sanitizer_get_current_allocated_bytes();
  use.HeapKnown = true;
#endif
  return use;
}

}  // namespace Engine
