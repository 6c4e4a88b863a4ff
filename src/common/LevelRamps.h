// The palette ramps that the level introductions set before they load a level's picture: the
// greens of England's hills and the reds and oranges of the Nigerian night.
#pragma once

#include "pc/Display.h"

namespace zyzy {

inline constexpr int kGreenRampTop = 200;     // level 1: entries 200 down to 186
inline constexpr int kGreenRampBottom = 186;  // ... get green 2, 4, ..., 30
inline constexpr int kGreenRampStep = 2;
inline constexpr int kEmberRampTop = 190;     // level 2: entries 190 down to 171
inline constexpr int kEmberRampBottom = 171;  // ... get (v + 15, v - 5, 0), v = 10, 12, ...
inline constexpr int kEmberRampStart = 10;
inline constexpr int kEmberRampStep = 2;
inline constexpr int kEmberRedOffset = 15;
inline constexpr int kEmberGreenOffset = -5;

// Sets the ramp of `level` (1 or 2); other levels have none and leave the palette alone.
inline void applyLevelRamp(Display& display, int level) {
    if (level == 1) {
        int green = 0;
        for (int entry = kGreenRampTop; entry >= kGreenRampBottom; --entry) {
            green += kGreenRampStep;
            display.setPaletteEntry(entry, paletteColour(0, green, 0));
        }
    } else if (level == 2) {
        int value = kEmberRampStart;
        for (int entry = kEmberRampTop; entry >= kEmberRampBottom; --entry) {
            display.setPaletteEntry(
                entry, paletteColour(value + kEmberRedOffset, value + kEmberGreenOffset, 0));
            value += kEmberRampStep;
        }
    }
}

}  // namespace zyzy
