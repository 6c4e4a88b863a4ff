// The 24-bit generator: seed := (seed * 0xFD43FD + 0xC39EC3) mod 2^24.
#include "platform/Random.h"

#include <cstring>

namespace zyzy {

namespace {
constexpr std::uint64_t kMultiplier = 0xFD43FD;
constexpr std::uint64_t kIncrement = 0xC39EC3;
constexpr std::uint32_t kModulusMask = 0xFFFFFF;
constexpr float kModulus = 16777216.0f;
}  // namespace

float Random::nextRandom() {
    seed_ = static_cast<std::uint32_t>((seed_ * kMultiplier + kIncrement) & kModulusMask);
    return static_cast<float>(seed_) / kModulus;
}

void Random::seedRandom(double x) {
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);  // IEEE double, little-endian on the PC and here
    std::uint32_t w2 = bytes[4] | (bytes[5] << 8);
    std::uint32_t w3 = bytes[6] | (bytes[7] << 8);
    seed_ = (seed_ & 0xFF) + 256 * (w2 ^ w3);
}

}  // namespace zyzy
