// SPDX-License-Identifier: MIT
// Where a chimney's opening must lie in the first level's picture so that a present whose
// corner enters the chimney's scoring zone is seen dropping into it.
#pragma once

#include <cmath>
#include <limits>

#include "common/Levels.h"
#include "common/SpriteSheet.h"

namespace zyzy::art {

// A present leaves the sleigh at y 45 and falls 2 pixels a frame, so its corner is only ever
// on odd rows; sideways it moves by fractions of a pixel and is drawn at the rounded x.
inline constexpr int kPresentStartY = 45;
inline constexpr int kPresentFallStep = 2;

// The rows and columns (all included) that the present's bottom row covers at every position
// that scores in the zone: the chimney's dark mouth has to span them.
struct ChimneyOpening {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

inline ChimneyOpening openingOf(const ChimneyZone& zone) {
    const float infinity = std::numeric_limits<float>::infinity();
    // Drawing rounds to the nearest pixel, halves to even, as the PC's FPU did.
    const int firstColumn = static_cast<int>(std::nearbyint(std::nextafter(zone.xAbove, infinity)));
    const int lastColumn = static_cast<int>(std::nearbyint(std::nextafter(zone.xBelow, -infinity)));
    int firstRow = kPresentStartY;
    while (static_cast<float>(firstRow) <= zone.yAbove) firstRow += kPresentFallStep;
    int lastRow = firstRow;
    while (static_cast<float>(lastRow + kPresentFallStep) < zone.yBelow)
        lastRow += kPresentFallStep;
    const int bottomRow = kPresentRect.height() - 1;
    return {firstColumn, lastColumn + kPresentRect.width() - 1, firstRow + bottomRow,
            lastRow + bottomRow};
}

}  // namespace zyzy::art
