// SPDX-License-Identifier: MIT
// The runtime's random sequence must be the same on every run, from the very first value.
#include "pc/Random.h"

#include <gtest/gtest.h>

namespace zyzy {

TEST(Random, StartsWithTheRuntimesSequence) {
    Random random;
    EXPECT_EQ(random.nextRandom(), 11837123.0f / 16777216.0f);
    EXPECT_NEAR(random.nextRandom(), 0.5334240, 1e-7);
    EXPECT_NEAR(random.nextRandom(), 0.5795186, 1e-7);
}

TEST(Random, SeedingKeepsTheLowByteAndMixesTheDoublesHighWords) {
    Random random;
    random.nextRandom();         // seed 11837123 = 0xB49EC3: low byte 0xC3 survives
    random.seedRandom(43200.5);  // bytes 4..7 are 10 18 E5 40
    EXPECT_EQ(random.seed(), 0xC3u + 256u * (0x1810u ^ 0x40E5u));
}

}  // namespace zyzy
