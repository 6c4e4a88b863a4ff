// Text on the graphics screen as the old runtime's text output put it there: glyphs from the VGA
// fonts in text cells, the cursor's wrapping and scrolling, and the printed forms of numbers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Display.h"
#include "platform/Font.h"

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

// The old runtime showed at most 7 significant digits of a single.
constexpr int kSignificantDigits = 7;
// Digits asked of the C library: more than the longest exact decimal expansion of a float,
// so that the digits before the cut are exact and the rounding below is the only rounding.
constexpr int kExactDigits = 120;
constexpr int kLongestFixedPower = 7;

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

void Display::drawGlyph(unsigned char code) {
    if (pixels_.empty()) return;
    const int height = geometry_.cellHeight;
    const unsigned char* rows = height == kSmallCellHeight ? kFont8x8[code] : kFont8x16[code];
    const int left = ModeGeometry::kCellWidth * (cursor_.column - 1);
    const int top = height * (cursor_.row - 1);
    const auto ink = static_cast<std::uint8_t>(textColour_);
    for (int j = 0; j < height; ++j) {
        std::uint8_t* line = &pixels_[(top + j) * geometry_.width + left];
        for (int i = 0; i < ModeGeometry::kCellWidth; ++i) {
            line[i] = (rows[j] & (kLeftmostBit >> i)) != 0 ? ink : std::uint8_t{0};
        }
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

std::string formatInteger(std::int16_t value) {
    const int number = value;
    return (number < 0 ? "-" : " ") + std::to_string(std::abs(number)) + " ";
}

std::string formatSingle(float value) {
    const std::string sign = std::signbit(value) && value != 0 ? "-" : " ";
    if (value == 0) return " 0 ";
    if (!std::isfinite(value)) return sign + (std::isnan(value) ? "NaN " : "Inf ");

    // The exact decimal expansion, d.ddd...e+XX; keep 8 digits and round the 8th half up.
    char buffer[kExactDigits + 16];
    std::snprintf(buffer, sizeof buffer, "%.*e", kExactDigits,
                  std::fabs(static_cast<double>(value)));
    const std::string expansion = buffer;
    const std::size_t exponentAt = expansion.find('e');
    int power = std::atoi(expansion.c_str() + exponentAt + 1);  // power of the first digit
    std::string digits = expansion.substr(0, 1) + expansion.substr(2, kSignificantDigits);
    const bool roundUp = digits.back() >= '5';
    digits.pop_back();
    if (roundUp) {
        int i = kSignificantDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');  // 9999999.5 -> 10000000
            digits.pop_back();
            ++power;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);

    const int n = static_cast<int>(digits.size());
    const int e = power - (n - 1);  // the power of the last digit
    std::string shown;
    if (std::abs(e) <= kLongestFixedPower && n + e <= kSignificantDigits) {
        if (n + e > 0) {
            if (e >= 0) {
                shown = digits + std::string(e, '0');
            } else {
                shown = digits.substr(0, n + e) + "." + digits.substr(n + e);
            }
        } else {
            shown = "." + std::string(-(n + e), '0') + digits;
        }
    } else {
        shown = digits.substr(0, 1);
        if (n > 1) shown += "." + digits.substr(1);
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
        shown += exponent;
    }
    return sign + shown + " ";
}

}  // namespace zyzy
