/*
 * Checks HmacSha256, SignBody and Base64Encode against fixed vectors. Each HMAC case is tested
 * twice: the raw digest, spelled out by Hex, against a hex string, and the result of SignBody
 * against the Base64 text of the same digest. A mismatch in both points to the MAC, one in the
 * Base64 alone to the encoding step. Bytes and Counting build the keys and data that are awkward
 * to write as literals.
 */
#include "platform/services/analytics/Hmac.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine::Analytics {
namespace {

std::string Hex(const Sha256Digest& digest) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t b : digest) {
    // High nibble first, and two digits for every byte, so leading zeros survive: 0x0b becomes
    // "0b".
    text.push_back(HEX[b >> 4]);
    text.push_back(HEX[b & 0x0F]);
  }
  return text;
}

std::string Bytes(char value, size_t count) {
  return std::string(count, value);
}

// Both ends are included: Counting(1, 25) gives the 25 bytes 0x01 to 0x19.
std::string Counting(int from, int to) {
  std::string text;
  for (int b = from; b <= to; ++b)
    text.push_back(static_cast<char>(b));
  return text;
}

struct HmacCase {
  const char* Name;
  std::string Key;
  std::string Data;
  const char* Hex;
  const char* Base64;
};

// RFC 4231, HMAC-SHA-256 test cases 1 to 4, 6 and 7 (5 is a truncated output).
TEST(HmacTest, MatchesRfc4231Vectors) {
  // 131 bytes is longer than the 64-byte block of SHA-256, so HMAC has to hash this key before
  // using it.
  const std::string longKey = Bytes('\xaa', 131);
  const HmacCase cases[] = {
      {"case 1", Bytes('\x0b', 20), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
       "sDRMYdjbOFNcqK/OrwvxK4gdwgDJgz2nJuk3bC4yz/c="},
      {"case 2", "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
       "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM="},
      {"case 3", Bytes('\xaa', 20), Bytes('\xdd', 50),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
       "dz6pHjaADkaFTbjr0JGBpylZCYs++MEi2WNVFM7VZf4="},
      {"case 4", Counting(1, 25), Bytes('\xcd', 50),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
       "glWKOJpEPA6kzIGYmfIIOoXw+qPlePgHei4/9GcpZls="},
      {"case 6", longKey, "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
       "YOQxWR7gtn8Niiaqy/W3f44LxiE3KMUUBUYEDw7jf1Q="},
      {"case 7", longKey,
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
       "to be "
       "hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2",
       "mwn/pxuUL8snY1+81bDpRL/cY2RPBxOTin9RU1w6NeI="},
      {"empty key and data", "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad",
       "thNnmggU2ex3L5XXeMNfxf8Wl8STcVZTxscSFEKSxa0="},
  };
  for (const HmacCase& c : cases) {
    // Adds the case name to a failure message, since the cases share the two checks below.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Hex(HmacSha256(c.Key, c.Data)), c.Hex);
    EXPECT_EQ(SignBody(c.Key, c.Data), c.Base64);
  }
}

// RFC 4648, section 10: every padding length.
TEST(HmacTest, Base64MatchesRfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Base64Encode(std::string_view(input)), expected) << "input \"" << input << "\"";
  }
}

}  // namespace
}  // namespace Engine::Analytics
