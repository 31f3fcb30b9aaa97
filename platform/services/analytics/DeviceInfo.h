#pragma once
// What the client says about the machine: the collector wants os_version as "<platform> X.Y.Z".

#include <string>
#include <string_view>

namespace Engine::Analytics {

// "linux 6.1.0" from a kernel release such as "6.1.0-18-amd64": up to three leading numeric components, at
// most 5 digits each; "linux 0.0.0" when the release starts with no number.
std::string OsVersionFromKernelRelease(std::string_view release);

// The running system's os_version, from uname.
std::string DetectOsVersion();

}  // namespace Engine::Analytics
