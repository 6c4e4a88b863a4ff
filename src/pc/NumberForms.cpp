// SPDX-License-Identifier: MIT
// The printed forms of numbers that the old runtime's text output produced: integers with a
// sign place and a trailing blank, singles with at most 7 significant digits. The digits come
// from exact integer arithmetic on the float's bits, not from the C library's float printing,
// which was most of the cost of a frame's text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc/Display.h"

namespace zyzy {

namespace {

// The old runtime showed at most 7 significant digits of a single.
constexpr int kSignificantDigits = 7;
constexpr std::uint32_t kSmallestSevenDigits = 1000000;
constexpr std::uint32_t kSmallestEightDigits = 10000000;
constexpr int kLongestFixedPower = 7;
constexpr int kFloatMantissaBits = 24;

// Wide enough for every float scaled to seven digits: the worst case, the largest subnormals
// below 1E-38, needs about 127.3 bits.
__extension__ typedef unsigned __int128 Wide;

constexpr Wide powerOfFive(int exponent) {
    Wide result = 1;
    for (int i = 0; i < exponent; ++i) result *= 5;
    return result;
}

// A positive finite float as mantissa * 2^exponent, the mantissa odd.
struct BinaryValue {
    std::uint32_t mantissa = 0;
    int exponent = 0;
};

BinaryValue binaryValueOf(float magnitude) {
    int exponent = 0;
    const float fraction = std::frexp(magnitude, &exponent);  // 0.5 <= fraction < 1
    BinaryValue value{static_cast<std::uint32_t>(std::ldexp(fraction, kFloatMantissaBits)),
                      exponent - kFloatMantissaBits};
    while ((value.mantissa & 1) == 0) {
        value.mantissa >>= 1;
        ++value.exponent;
    }
    return value;
}

// value / 10^power as an exact fraction numerator / denominator.
struct Fraction {
    Wide numerator = 0;
    Wide denominator = 1;
};

Fraction scaledByPowerOfTen(BinaryValue value, int power) {
    // value / 10^power = mantissa * 2^(exponent - power) * 5^(-power)
    const int twos = value.exponent - power;
    const int fives = -power;
    Fraction f{value.mantissa, 1};
    if (twos >= 0) {
        f.numerator <<= twos;
    } else {
        f.denominator <<= -twos;
    }
    if (fives >= 0) {
        f.numerator *= powerOfFive(fives);
    } else {
        f.denominator *= powerOfFive(-fives);
    }
    return f;
}

// The 7 significant digits of a positive float, its exact value rounded half up, and the
// power of ten of the first digit.
struct Decimal {
    std::uint32_t digits = 0;  // kSmallestSevenDigits <= digits < kSmallestEightDigits
    int power = 0;
};

Decimal sevenDigitsOf(float magnitude) {
    const BinaryValue value = binaryValueOf(magnitude);
    // log10 is close enough to pick the power; the exact check below settles the rest.
    int power = static_cast<int>(std::floor(std::log10(static_cast<double>(magnitude))));
    Fraction scaled = scaledByPowerOfTen(value, power - (kSignificantDigits - 1));
    for (;;) {
        const Wide whole = scaled.numerator / scaled.denominator;
        if (whole >= kSmallestEightDigits) {
            ++power;
        } else if (whole < kSmallestSevenDigits) {
            --power;
        } else {
            break;
        }
        scaled = scaledByPowerOfTen(value, power - (kSignificantDigits - 1));
    }
    // Half up: the remainder compared with the half of the denominator, without doubling
    // a numerator that may already fill most of the 128 bits.
    const Wide remainder = scaled.numerator % scaled.denominator;
    auto digits = static_cast<std::uint32_t>(scaled.numerator / scaled.denominator);
    if (remainder >= scaled.denominator - remainder) ++digits;
    if (digits == kSmallestEightDigits) {  // 9999999.5 -> 10000000
        digits = kSmallestSevenDigits;
        ++power;
    }
    return {digits, power};
}

}  // namespace

std::string formatInteger(std::int16_t value) {
    const int number = value;
    return (number < 0 ? "-" : " ") + std::to_string(std::abs(number)) + " ";
}

std::string formatSingle(float value) {
    const std::string sign = std::signbit(value) && value != 0 ? "-" : " ";
    if (value == 0) return " 0 ";
    if (!std::isfinite(value)) return sign + (std::isnan(value) ? "NaN " : "Inf ");

    const Decimal decimal = sevenDigitsOf(std::fabs(value));
    std::string digits = std::to_string(decimal.digits);
    digits.erase(digits.find_last_not_of('0') + 1);

    const int power = decimal.power;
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
        const int size = std::abs(power);
        shown += power < 0 ? "E-" : "E+";
        if (size < 10) shown += '0';
        shown += std::to_string(size);
    }
    return sign + shown + " ";
}

}  // namespace zyzy
