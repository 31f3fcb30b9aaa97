#include "platform/services/analytics/Hmac.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/assert/Assert.h"

namespace Engine::Analytics {

Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
  // OpenSSL refuses a null key pointer even with length 0, so an empty key points at a real byte.
  static const unsigned char EMPTY = 0;
  const void* keyBytes =
      key.empty() ? static_cast<const void*>(&EMPTY) : static_cast<const void*>(key.data());
  const auto* data = reinterpret_cast<const unsigned char*>(message.empty() ? "" : message.data());

  Sha256Digest digest{};
  unsigned int length = 0;
  const unsigned char* result = HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), data,
                                     message.size(), digest.data(), &length);
  KEL_ASSERT(result != nullptr && length == digest.size(), "HMAC-SHA256 fills the whole digest");
  (void)result;
  return digest;
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
  const size_t length = 4 * ((bytes.size() + 2) / 3);
  // EVP_EncodeBlock writes a terminating zero after the text, so the buffer is one byte longer.
  std::string out(length + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
  KEL_ASSERT(written == static_cast<int>(length), "base64 encoding wrote the expected length");
  (void)written;
  out.resize(length);
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string SignBody(std::string_view secretKey, std::string_view body) {
  const Sha256Digest digest = HmacSha256(secretKey, body);
  return Base64Encode(std::span<const uint8_t>(digest));
}

}  // namespace Engine::Analytics
