// SPDX-License-Identifier: MIT
// The palettes a VGA adapter loads when a mode is set: the 16 EGA colours, a grey ramp, nine
// 24-step hue wheels and eight blacks.
#include <array>

#include "pc/Display.h"

namespace zyzy {

namespace {

constexpr int kBaseColours = 16;
constexpr int kGreyStart = 16;
constexpr int kWheelStart = 32;
constexpr int kWheelEntries = 24;
constexpr int kBlackStart = 248;

// The 16 colours of the EGA/VGA attribute set, (red, green, blue) 0..63.
constexpr std::array<PaletteColour, kBaseColours> kBase = {
    paletteColour(0, 0, 0),    paletteColour(0, 0, 42),   paletteColour(0, 42, 0),
    paletteColour(0, 42, 42),  paletteColour(42, 0, 0),   paletteColour(42, 0, 42),
    paletteColour(42, 21, 0),  paletteColour(42, 42, 42), paletteColour(21, 21, 21),
    paletteColour(21, 21, 63), paletteColour(21, 63, 21), paletteColour(21, 63, 63),
    paletteColour(63, 21, 21), paletteColour(63, 21, 63), paletteColour(63, 63, 21),
    paletteColour(63, 63, 63),
};

constexpr std::array<int, 16> kGreyLevels = {0,  5,  8,  11, 14, 17, 20, 24,
                                             28, 32, 36, 40, 45, 50, 56, 63};

// Each wheel runs blue -> magenta -> red -> yellow -> green -> cyan -> blue at five levels.
constexpr int kWheelLevels = 5;
constexpr std::array<std::array<int, kWheelLevels>, 9> kWheels = {{
    {0, 16, 31, 47, 63},   // bright, saturated
    {31, 39, 47, 55, 63},  // bright, pale
    {45, 49, 54, 58, 63},  // bright, paler
    {0, 7, 14, 21, 28},    // dim
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},  // dark
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

// Level numbers (0..4 into a wheel's levels) of red, green and blue for the 24 steps.
struct WheelStep {
    int red, green, blue;
};
constexpr std::array<WheelStep, kWheelEntries> kWheelSteps = {{
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
}};

Palette makePalette256() {
    Palette palette{};
    for (int i = 0; i < kBaseColours; ++i) palette[i] = kBase[i];
    for (int i = 0; i < static_cast<int>(kGreyLevels.size()); ++i) {
        const int level = kGreyLevels[i];
        palette[kGreyStart + i] = paletteColour(level, level, level);
    }
    int entry = kWheelStart;
    for (const auto& levels : kWheels) {
        for (const WheelStep& step : kWheelSteps) {
            palette[entry++] =
                paletteColour(levels[step.red], levels[step.green], levels[step.blue]);
        }
    }
    for (int i = kBlackStart; i < kPaletteCapacity; ++i) palette[i] = paletteColour(0, 0, 0);
    return palette;
}

Palette makePalette16() {
    Palette palette{};
    for (int i = 0; i < kBaseColours; ++i) palette[i] = kBase[i];
    return palette;
}

}  // namespace

const Palette& defaultPalette(DisplayMode mode) {
    static const Palette kPalette256 = makePalette256();
    static const Palette kPalette16 = makePalette16();
    return mode == DisplayMode::mode320x200 ? kPalette256 : kPalette16;
}

std::array<std::uint8_t, 3> toRgb8(PaletteColour colour) {
    constexpr int kDacMax = 63;
    constexpr int kByteMax = 255;
    constexpr int kChannelBits = 8;
    constexpr int kDacChannelMask = 0x3F;  // the DAC ignores the top two bits of a value
    auto widen = [](PaletteColour channel) {
        int value = static_cast<int>(channel) & kDacChannelMask;
        return static_cast<std::uint8_t>((value * kByteMax + kDacMax / 2) / kDacMax);
    };
    return {widen(colour), widen(colour >> kChannelBits), widen(colour >> 2 * kChannelBits)};
}

}  // namespace zyzy
