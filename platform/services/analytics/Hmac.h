#pragma once
// HMAC-SHA256 and base64, as the collector wants them: the Authorization header of every request is the
// base64 of the HMAC-SHA256 of the exact body bytes, keyed with the game's secret key.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Engine::Analytics {

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest HmacSha256(std::string_view key, std::string_view message);

// Standard alphabet with '=' padding, no line breaks.
std::string Base64Encode(std::span<const uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

// The Authorization header value for a body: base64(HMAC-SHA256(secretKey, body)).
std::string SignBody(std::string_view secretKey, std::string_view body);

}  // namespace Engine::Analytics
