#pragma once
// UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <string_view>

namespace Engine::Utf8 {

// Decodes one code point at `text[pos]`; returns its length in bytes, or 0 when the bytes there are not
// valid UTF-8 (a stray continuation byte, a cut-off sequence, an overlong form, a surrogate or a value
// beyond U+10FFFF; then `codePoint` holds nothing useful).
std::size_t Decode(std::string_view text, std::size_t pos, char32_t& codePoint);

// True when the whole text is valid UTF-8.
bool IsValid(std::string_view text);

}  // namespace Engine::Utf8
