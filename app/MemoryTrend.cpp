/*
 * Judges growth by comparing the smallest values of four consecutive runs of samples, taken from a
 * given frame on.
 */
#include "app/MemoryTrend.h"

#include <algorithm>
#include <array>

namespace App {

MemoryTrend::Verdict MemoryTrend::Judge(uint64_t fromFrame, std::string& detail) const {
  std::vector<uint64_t> counted;
  for (const Sample& s : _samples) {
    if (s.Frame >= fromFrame) counted.push_back(s.Bytes);
  }
  if (counted.size() < MIN_SAMPLES) {
    detail = std::to_string(counted.size()) + " samples after the warm-up";
    return Verdict::TooFewSamples;
  }
  constexpr size_t RUNS = 4;
  std::array<uint64_t, RUNS> floors{};
  for (size_t run = 0; run < RUNS; ++run) {
    // Multiplying before dividing spreads a remainder over the runs: 10 samples split at 0, 2, 5,
    // 7 and 10. MIN_SAMPLES keeps each run from being empty, which dereferencing min_element
    // needs.
    const auto begin = counted.begin() + static_cast<std::ptrdiff_t>(run * counted.size() / RUNS);
    const auto end = counted.begin() + static_cast<std::ptrdiff_t>((run + 1) * counted.size() / RUNS);
    floors[run] = *std::min_element(begin, end);
  }
  detail = "floors";
  for (const uint64_t floor : floors)
    detail += " " + std::to_string(floor / 1024) + "K";
  bool everyRunHigher = true;
  for (size_t run = 1; run < RUNS; ++run)
    everyRunHigher = everyRunHigher && floors[run] > floors[run - 1];
  // The inner min turns a fall into 0 instead of wrapping the unsigned difference.
  const uint64_t rise = floors.back() - std::min(floors.back(), floors.front());
  // Up to a first floor of 50 MiB the 1 MiB decides, above it the 2 percent.
  const bool large = rise > MIN_RISE_BYTES && static_cast<double>(rise) > MIN_RISE_FRACTION * floors.front();
  return everyRunHigher && large ? Verdict::Rising : Verdict::Steady;
}

}  // namespace App
