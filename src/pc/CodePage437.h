// SPDX-License-Identifier: MIT
// The PC's character set: code page 437 bytes for the Unicode characters of the user's layout,
// and the UTF-8 the windowing systems hand them over in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zyzy {

// The code page 437 byte of a Unicode character (ASCII is itself); nullopt when the code page
// has no such character.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

// The same byte as a one-character text; empty when the code page has no such character.
std::string cp437Text(char32_t character);

// Code page 437 bytes as the UTF-8 text of the characters they show: ASCII stays itself, each
// byte from 0x80 on becomes the character the PC drew for it.
std::string utf8FromCp437(std::string_view bytes);

// The first character of a UTF-8 text; nullopt for an empty or malformed text.
std::optional<char32_t> firstUtf8Character(std::string_view text);

}  // namespace zyzy
