// SPDX-License-Identifier: MIT
// The runtime's random numbers: a 24-bit linear congruential sequence, and its seeding, which
// mixes the bytes of a double into the seed.
#pragma once

#include <cstdint>

namespace zyzy {

class Random {
public:
    float nextRandom();
    void seedRandom(double x);
    std::uint32_t seed() const { return seed_; }

private:
    static constexpr std::uint32_t kStartSeed = 0x50000;
    std::uint32_t seed_ = kStartSeed;
};

}  // namespace zyzy
