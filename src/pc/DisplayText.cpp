// SPDX-License-Identifier: MIT
// Text on the graphics screen as the old runtime's text output put it there: glyphs from the VGA
// fonts in text cells and the cursor's wrapping and scrolling.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "pc/Display.h"
#include "pc/Font.h"

namespace zyzy {

namespace {

constexpr unsigned char kLeftmostBit = 0x80;
constexpr int kSmallCellHeight = 8;

// The control bytes of the old console. The game never prints them; this port handles them
// simply: the bell is ignored (it is a sound, not a glyph), a carriage return goes back to
// column 1, a line feed ends the line, and tab, vertical tab, form feed and the cursor moves
// 28..31 are ignored.
constexpr unsigned char kBell = 7;
constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kVerticalTab = 11;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kFirstCursorMove = 28;
constexpr unsigned char kLastCursorMove = 31;

bool isIgnoredControl(unsigned char code) {
    return code == kBell || code == kTab || code == kVerticalTab || code == kFormFeed ||
           (code >= kFirstCursorMove && code <= kLastCursorMove);
}

}  // namespace

// A line end on the window's bottom row, or on the last screen row below the window, scrolls
// the window (rows 1..24 or 1..29) up one text row; the cursor then stands in column 1 of the
// window's bottom row, which is blank.
void Display::lineEnd() {
    const int windowBottom = geometry_.rows - 1;
    if (cursor_.row >= windowBottom) {
        scrollTextWindow();
        cursor_.row = windowBottom;
    } else {
        ++cursor_.row;
    }
    cursor_.column = 1;
}

void Display::scrollTextWindow() {
    if (pixels_.empty()) return;  // the text mode keeps no pixels
    const std::size_t rowBytes = static_cast<std::size_t>(geometry_.width) * geometry_.cellHeight;
    const std::size_t windowBytes = rowBytes * (geometry_.rows - 1);
    std::copy(pixels_.begin() + rowBytes, pixels_.begin() + windowBytes, pixels_.begin());
    std::fill(pixels_.begin() + (windowBytes - rowBytes), pixels_.begin() + windowBytes,
              std::uint8_t{0});
}

namespace {

// Every byte of a font row spread to eight pixel masks, 0xFF where the bit is set, as one
// 64-bit word in memory order: a glyph row is then one AND with the ink and one store.
using RowMask = std::uint64_t;
constexpr RowMask kEveryByte = 0x0101010101010101;

constexpr std::array<RowMask, 256> spreadRows() {
    std::array<RowMask, 256> spread{};
    for (int bits = 0; bits < 256; ++bits) {
        RowMask row = 0;
        for (int i = 0; i < ModeGeometry::kCellWidth; ++i) {
            // Pixel i is the i-th byte in memory, whichever end of the word that is.
            int byte = std::endian::native == std::endian::little ? i : 7 - i;
            if ((bits & (kLeftmostBit >> i)) != 0) row |= RowMask{0xFF} << (8 * byte);
        }
        spread[bits] = row;
    }
    return spread;
}
constexpr auto kSpreadRows = spreadRows();

}  // namespace

void Display::drawGlyph(unsigned char code) {
    if (pixels_.empty()) return;
    const int height = geometry_.cellHeight;
    const std::size_t width = geometry_.width;
    const unsigned char* rows = height == kSmallCellHeight ? kFont8x8[code] : kFont8x16[code];
    const int left = ModeGeometry::kCellWidth * (cursor_.column - 1);
    const int top = height * (cursor_.row - 1);
    const RowMask ink = kEveryByte * static_cast<std::uint8_t>(textColour_);
    std::uint8_t* line = pixels_.data() + top * width + left;
    for (int j = 0; j < height; ++j, line += width) {
        const RowMask row = kSpreadRows[rows[j]] & ink;
        std::memcpy(line, &row, sizeof row);
    }
}

void Display::printText(std::string_view text, bool endLine) {
    // A text that does not fit in the rest of the row starts on the next one, so that it is
    // only split when it is longer than a whole row.
    const std::size_t columnsLeft =
        static_cast<std::size_t>(geometry_.columns - cursor_.column + 1);
    if (text.size() > columnsLeft && cursor_.column != 1) lineEnd();
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code == kLineFeed) {
            lineEnd();
        } else if (code == kCarriageReturn) {
            cursor_.column = 1;
        } else if (!isIgnoredControl(code)) {
            if (cursor_.column > geometry_.columns) lineEnd();
            drawGlyph(code);
            ++cursor_.column;
        }
    }
    if (endLine) lineEnd();
    if (!pixels_.empty()) markChanged();
}

}  // namespace zyzy
