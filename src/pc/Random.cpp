// SPDX-License-Identifier: MIT
// The 24-bit generator: seed := (seed * 0xFD43FD + 0xC39EC3) mod 2^24.
#include "pc/Random.h"

#include <cstring>

namespace zyzy {

namespace {
constexpr std::uint64_t kMultiplier = 0xFD43FD;
constexpr std::uint64_t kIncrement = 0xC39EC3;
constexpr std::uint32_t kModulusMask = 0xFFFFFF;
constexpr float kModulus = 16777216.0f;
constexpr int kWord2Shift = 32;
constexpr int kWord3Shift = 48;
constexpr std::uint64_t kWordMask = 0xFFFF;
constexpr std::uint32_t kLowByteMask = 0xFF;
constexpr int kByteBits = 8;
}  // namespace

float Random::nextRandom() {
    seed_ = static_cast<std::uint32_t>((seed_ * kMultiplier + kIncrement) & kModulusMask);
    return static_cast<float>(seed_) / kModulus;
}

void Random::seedRandom(double x) {
    // The old runtime's seeding read the double as four little-endian words and mixed the top
    // two into the seed's upper 16 bits; the low byte of the old seed stays.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);  // the page's older C++ library lacks std::bit_cast
    const auto word2 = static_cast<std::uint32_t>((bits >> kWord2Shift) & kWordMask);
    const auto word3 = static_cast<std::uint32_t>((bits >> kWord3Shift) & kWordMask);
    seed_ = (seed_ & kLowByteMask) | ((word2 ^ word3) << kByteBits);
}

}  // namespace zyzy
