#pragma once
// Counts heap allocations made through the global operator new, so that a benchmark can report
// allocations per iteration. Link kel_bench_support to replace operator new in the program.

#include <cstdint>

namespace Bench {

uint64_t AllocationCount();

// Allocations made while the scope lives.
class AllocationScope {
 public:
  AllocationScope() : _start(AllocationCount()) {}
  uint64_t Count() const { return AllocationCount() - _start; }

 private:
  uint64_t _start;
};

}  // namespace Bench
