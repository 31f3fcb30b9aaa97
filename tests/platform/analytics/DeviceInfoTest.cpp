/*
 * Checks how a Linux kernel release is cut down to at most three numeric components, first with
 * fixed strings and then in form only for the machine the test runs on.
 */
#include "platform/services/analytics/DeviceInfo.h"

#include <gtest/gtest.h>

#include <regex>

namespace Engine::Analytics {
namespace {

TEST(DeviceInfoTest, OsVersionFromKernelRelease) {
  const std::pair<const char*, const char*> cases[] = {
      {"6.1.0-18-amd64", "linux 6.1.0"}, {"6.18.44-fc-v5701", "linux 6.18.44"},
      {"5.15.0", "linux 5.15.0"},        {"4.19.1.7-rt", "linux 4.19.1"},  // at most three components
      {"6.2-rc1", "linux 6.2"},          {"6.", "linux 6"},
      {"1234567.8", "linux 12345.8"},  // at most five digits a component
      {"custom", "linux 0.0.0"},         {"", "linux 0.0.0"},
  };
  // A dot counts only with a digit after it, so "6." gives 6; without a leading number the result
  // is 0.0.0.
  for (const auto& [release, expected] : cases) {
    EXPECT_EQ(OsVersionFromKernelRelease(release), expected) << "release \"" << release << "\"";
  }
}

TEST(DeviceInfoTest, DetectedOsVersionHasTheCollectorsForm) {
  EXPECT_TRUE(std::regex_match(DetectOsVersion(), std::regex(R"(linux [0-9]{1,5}(\.[0-9]{1,5}){0,2})")))
      << DetectOsVersion();
}

}  // namespace
}  // namespace Engine::Analytics
