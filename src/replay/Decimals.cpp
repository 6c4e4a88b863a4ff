// SPDX-License-Identifier: MIT
// With the standard library's conversions where it has them for doubles; the page's library
// lacks them, and there the C library's, whose "C" locale writes a point, find the same texts.
#include "replay/Decimals.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace zyzy {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::optional<double> readDecimal(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string shortestDecimal(double value) {
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

#else

std::optional<double> readDecimal(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::string shortestDecimal(double value) {
    // A double reads back from 17 significant digits; a time of the game has few before the point.
    constexpr int kMostDecimals = 40;
    char text[512];
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (std::strtod(text, nullptr) == value) return text;
    }
    return text;
}

#endif

}  // namespace zyzy
