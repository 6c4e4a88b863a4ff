// SPDX-License-Identifier: MIT
// The printed form of singles against the form the C library's exact decimal expansion gives,
// over a spread of floats that reaches every exponent, the subnormals, the neighbours of the
// powers of ten and values whose eighth digit is an exact 5.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pc/Display.h"

namespace zyzy {
namespace {

// The first form of formatSingle, kept as the reference: the exact decimal expansion printed
// by the C library, cut to eight digits, the eighth rounded half up.
std::string referenceSingle(float value) {
    constexpr int kSignificantDigits = 7;
    constexpr int kExactDigits = 120;
    constexpr int kLongestFixedPower = 7;
    const std::string sign = std::signbit(value) && value != 0 ? "-" : " ";
    if (value == 0) return " 0 ";
    if (!std::isfinite(value)) return sign + (std::isnan(value) ? "NaN " : "Inf ");

    char buffer[kExactDigits + 16];
    std::snprintf(buffer, sizeof buffer, "%.*e", kExactDigits,
                  std::fabs(static_cast<double>(value)));
    const std::string expansion = buffer;
    const std::size_t exponentAt = expansion.find('e');
    int power = std::atoi(expansion.c_str() + exponentAt + 1);
    std::string digits = expansion.substr(0, 1) + expansion.substr(2, kSignificantDigits);
    const bool roundUp = digits.back() >= '5';
    digits.pop_back();
    if (roundUp) {
        int i = kSignificantDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++power;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);

    const int n = static_cast<int>(digits.size());
    const int e = power - (n - 1);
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

std::vector<float> spreadOfFloats() {
    std::vector<float> values;
    // Bit patterns at a prime stride: every exponent, both signs, subnormals, Inf and NaN.
    constexpr std::uint64_t kStride = 20011;
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += kStride) {
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    }
    // The smallest and the largest subnormals (the widest sums) and the largest floats.
    for (std::uint32_t k = 1; k < 200; ++k) values.push_back(std::bit_cast<float>(k));
    for (std::uint32_t k = 0x6CE300; k < 0x6CE500; ++k) values.push_back(std::bit_cast<float>(k));
    for (std::uint32_t k = 0; k < 200; ++k) values.push_back(std::bit_cast<float>(0x007FFFFFu - k));
    for (std::uint32_t k = 0; k < 200; ++k) values.push_back(std::bit_cast<float>(0x7F7FFFFFu - k));
    // The floats around every power of ten, where the count of digits changes.
    for (int power = -45; power <= 38; ++power) {
        const float near = static_cast<float>(std::pow(10.0, power));
        float below = near;
        float above = near;
        for (int k = 0; k < 40; ++k) {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, INFINITY);
        }
    }
    // Exact halves in the eighth digit (a 5 there rounds up), and their neighbours, at the
    // sizes where floats still hold them exactly, and the game's own sizes.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::uint32_t> eightDigits(1000000, 1677721);
    for (int k = 0; k < 20000; ++k) {
        const float half = static_cast<float>(eightDigits(random) * 10 + 5);  // ddddddd5
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0f));
        values.push_back(half / 10);  // dddddd.d5 is not exact: the rounding must not care
        values.push_back(static_cast<float>(eightDigits(random)) + 0.5f);  // ddddddd.5
    }
    std::uniform_real_distribution<float> clock(0.0f, 86400.0f);
    for (int k = 0; k < 20000; ++k) values.push_back(clock(random));
    return values;
}

TEST(NumberForms, SinglesHaveTheDigitsOfTheExactExpansion) {
    int mismatches = 0;
    for (const float value : spreadOfFloats()) {
        const std::string expected = referenceSingle(value);
        const std::string shown = formatSingle(value);
        if (shown != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value)
                          << ": shown \"" << shown << "\", expected \"" << expected << "\"";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace zyzy
