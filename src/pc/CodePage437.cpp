// SPDX-License-Identifier: MIT
// Code page 437 against Unicode, and the decoding of one UTF-8 character.
#include "pc/CodePage437.h"

#include <algorithm>
#include <array>

namespace zyzy {
namespace {

// Code page 437 from 0x80 on: accented letters, currency, box drawing, Greek and mathematics.
constexpr std::uint8_t kFirstHighByte = 0x80;
// The position is the code: entry i belongs to byte 0x80 + i, so the order must not change. A
// missing entry would compile and leave a zero at the end.
constexpr std::array<char16_t, 128> kCp437High{
    u'Ç',      u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä',
    u'Å',      u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥',
    u'₧',      u'ƒ', u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼',
    u'¡',      u'«', u'»', u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗',
    u'╝',      u'╜', u'╛', u'┐', u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩',
    u'╦',      u'╠', u'═', u'╬', u'╧', u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘',
    u'┌',      u'█', u'▄', u'▌', u'▐', u'▀', u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ',
    u'Θ',      u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩', u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈',
    u'°',      u'∙', u'·', u'√', u'ⁿ', u'²', u'■',
    u'\u00A0',  // the no-break space
};

constexpr char32_t kAsciiEnd = 0x80;

constexpr std::uint8_t kUtf8ContinuationMask = 0xC0;
constexpr std::uint8_t kUtf8Continuation = 0x80;
constexpr int kUtf8ContinuationBits = 6;
constexpr char32_t kMaxUnicode = 0x10FFFF;

struct Utf8Lead {
    std::uint8_t mask;   // the bits that say how long the sequence is
    std::uint8_t value;  // their value for this length
    int continuations;
    char32_t smallest;  // a shorter sequence would have done: malformed
};

// The rows exclude each other. Lead 0xC3 masked with 0xE0 gives 0xC0, the two-byte form; a stray
// continuation byte such as 0x80, or anything from 0xF8 up, fits no row.
constexpr std::array<Utf8Lead, 4> kUtf8Leads{{
    {0x80, 0x00, 0, 0x0},
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
}};

}  // namespace

std::optional<std::uint8_t> cp437FromUnicode(char32_t character) {
    if (character < kAsciiEnd) return static_cast<std::uint8_t>(character);
    // A linear search, with the index found turned back into a byte: é is entry 2, so it gives
    // 0x82.
    const auto found = std::find(kCp437High.begin(), kCp437High.end(), character);
    if (found == kCp437High.end()) return std::nullopt;
    return static_cast<std::uint8_t>(kFirstHighByte + (found - kCp437High.begin()));
}

std::string cp437Text(char32_t character) {
    const auto byte = cp437FromUnicode(character);
    // Tests whether there is a byte, not its value, so character 0 gives a one-character string
    // and not an empty one.
    return byte ? std::string(1, static_cast<char>(*byte)) : std::string();
}

std::string utf8FromCp437(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        // Plain char may be signed; without the cast a high byte could turn negative, pass as
        // ASCII and be copied through unchanged.
        const auto code = static_cast<std::uint8_t>(byte);
        if (code < kAsciiEnd) {
            text += byte;
            continue;
        }
        // Every high character of the code page lies below U+10000: two or three bytes.
        const char32_t character = kCp437High[code - kFirstHighByte];
        // Below 0x800 two bytes are enough: 0x82 is é, U+00E9, written as 0xC3 0xA9. Block 0xDB,
        // U+2588, takes three: 0xE2 0x96 0x88.
        if (character < 0x800) {
            text += static_cast<char>(0xC0 | (character >> kUtf8ContinuationBits));
        } else {
            text += static_cast<char>(0xE0 | (character >> (2 * kUtf8ContinuationBits)));
            text += static_cast<char>(0x80 | ((character >> kUtf8ContinuationBits) & 0x3F));
        }
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
    return text;
}

std::optional<char32_t> firstUtf8Character(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<std::uint8_t>(text.front());
    for (const Utf8Lead& form : kUtf8Leads) {
        if ((lead & form.mask) != form.value) continue;
        // Checked before the loop indexes the text, so a sequence cut off at the end gives
        // nullopt. Bytes after the first character are never looked at.
        if (text.size() <= static_cast<std::size_t>(form.continuations)) return std::nullopt;
        // Keeps the lead's payload bits; each continuation then shifts in six more. For 0xC3 0xA9
        // that is 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t character = lead & static_cast<std::uint8_t>(~form.mask);
        for (int i = 1; i <= form.continuations; ++i) {
            const auto byte = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
            if ((byte & kUtf8ContinuationMask) != kUtf8Continuation) return std::nullopt;
            character = (character << kUtf8ContinuationBits) |
                        (byte & static_cast<std::uint8_t>(~kUtf8ContinuationMask));
        }
        // Overlong forms end here: 0xC0 0x80 decodes to 0, below the 0x80 its length requires. The
        // upper bound matters because four bytes can hold values up to 0x1FFFFF.
        if (character < form.smallest || character > kMaxUnicode) return std::nullopt;
        return character;
    }
    return std::nullopt;
}

}  // namespace zyzy
