// SPDX-License-Identifier: MIT
// Float-to-integer conversion as the PC's floating-point unit did it by default: to the nearest
// integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
#pragma once

#include <cmath>

namespace zyzy {

inline long roundHalfEven(double value) {
    // std::nearbyint follows the current rounding mode, which is round-to-nearest-even
    // unless someone changes it; the game never does.
    return static_cast<long>(std::nearbyint(value));
}

}  // namespace zyzy
