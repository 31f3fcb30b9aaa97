/*
 * Reduces the kernel release reported by uname to a short numeric os_version string, with a zero
 * version when the call fails or no number leads the release.
 */
#include "platform/services/analytics/DeviceInfo.h"

#include <sys/utsname.h>

namespace Engine::Analytics {

namespace {

constexpr int MAX_VERSION_COMPONENTS = 3;
constexpr size_t MAX_COMPONENT_DIGITS = 5;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string OsVersionFromKernelRelease(std::string_view release) {
  std::string version = "linux ";
  const size_t prefix = version.size();
  size_t i = 0;
  for (int component = 0; component < MAX_VERSION_COMPONENTS; ++component) {
    if (i >= release.size() || !IsDigit(release[i])) break;
    if (component > 0) version.push_back('.');
    size_t digits = 0;
    for (; i < release.size() && IsDigit(release[i]); ++i) {
      // Digits past the fifth are dropped but still consumed, so "1234567.8" gives "linux
      // 12345.8".
      if (digits++ < MAX_COMPONENT_DIGITS) version.push_back(release[i]);
    }
    // A dot counts only when a digit follows it, so "6.1.-rc" ends as "linux 6.1" with no trailing
    // dot.
    if (i + 1 >= release.size() || release[i] != '.' || !IsDigit(release[i + 1])) break;
    ++i;
  }
  if (version.size() == prefix) version += "0.0.0";
  return version;
}

std::string DetectOsVersion() {
  utsname name{};
  if (uname(&name) != 0) return OsVersionFromKernelRelease({});
  return OsVersionFromKernelRelease(name.release);
}

}  // namespace Engine::Analytics
