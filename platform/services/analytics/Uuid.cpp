#include "platform/services/analytics/Uuid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <random>

namespace Engine::Analytics {

std::string MakeUuid() {
  std::array<uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // The system's generator is good enough for an id that only has to be unique.
    std::random_device device;
    for (uint8_t& b : bytes)
      b = static_cast<uint8_t>(device());
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx

  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(HEX[bytes[i] >> 4]);
    text.push_back(HEX[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace Engine::Analytics
