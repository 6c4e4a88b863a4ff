// SPDX-License-Identifier: MIT
// "level1.zy": England at midnight. A snowy village under a crescent moon, its four chimneys
// standing exactly under the scoring zones of the chimney test.
#include <algorithm>
#include <cmath>

#include "Brush.h"
#include "ChimneyOpening.h"
#include "Painters.h"
#include "VillageParts.h"

namespace zyzy::art {

namespace {

constexpr int kStar = 15;
constexpr int kNightBlue = 1;
constexpr int kSleighBandTop = 20;  // the sleigh bobs between rows 24 and 51: pure black here
constexpr int kSleighBandBottom = 55;
constexpr int kStarBandTop = 9;  // just below the head-up display's text row
constexpr int kHorizonGlowTop = 96;
constexpr int kHorizonGlowRows = 90;
constexpr int kHorizonGlowMost = 45;  // per cent at the foot of the glow
constexpr int kFarHill = 196;
constexpr int kFarHillLight = 193;
constexpr int kStarCount = 70;

void paintSky(Display& display) {
    // Black overhead, a faint blue glow of entry 1 towards the hills, scattered so that no
    // row shows where it starts.
    Scatter glow(1912);
    for (int y = kHorizonGlowTop; y < kScreenHeight; ++y) {
        const int depth = std::min(y - kHorizonGlowTop, kHorizonGlowRows);
        const int chance = kHorizonGlowMost * depth * depth / (kHorizonGlowRows * kHorizonGlowRows);
        for (int x = 0; x < kScreenWidth; ++x) {
            if (glow.below(100) < chance) display.setPixel(x, y, kNightBlue);
        }
    }
    Scatter scatter(1225);
    for (int star = 0; star < kStarCount; ++star) {
        const int x = scatter.below(kScreenWidth);
        int y = scatter.between(kStarBandTop, kHorizonGlowTop + 20);
        if (y >= kSleighBandTop && y <= kSleighBandBottom)
            y += kSleighBandBottom - kSleighBandTop + 1;
        display.setPixel(x, y, kStar);
        if (star % 9 == 0 && y - 1 > kSleighBandBottom) {  // a few bright ones twinkle
            display.setPixel(x - 1, y, kStar);
            display.setPixel(x + 1, y, kStar);
            display.setPixel(x, y - 1, kStar);
            display.setPixel(x, y + 1, kStar);
        }
    }
    // A crescent moon: a white disc with a black one bitten out of it.
    constexpr int kMoonX = 276, kMoonY = 70, kMoonRadius = 11;
    fillDisc(display, kMoonX, kMoonY, kMoonRadius, kStar);
    fillDisc(display, kMoonX + 5, kMoonY - 3, kMoonRadius - 1, 0);
}

// The village lies in a valley: snowy hills rise at both ends of the picture and sink out of
// sight behind the roofs, so every chimney stands against the black sky, where a falling
// present shows its own colours.
int hillTop(int x) {
    const double fromLeft = x;
    const double fromRight = kScreenWidth - 1 - x;
    const double left = 112 + 0.03 * fromLeft * fromLeft;
    const double right = 100 + 0.05 * fromRight * fromRight;
    return static_cast<int>(std::lround(std::min({left, right, double{kScreenHeight}})));
}

void paintHills(Display& display, const ArtBook& village) {
    for (int x = 0; x < kScreenWidth; ++x) {
        const int top = hillTop(x);
        if (top >= kScreenHeight) continue;
        display.drawLine(x, top, x, kScreenHeight - 1, kFarHill);
        display.drawLine(x, top, x, top + 1, kSnow);
        display.setPixel(x, top + 2, kSnowShade);
        if (ditherOn(x, top + 3, 8)) display.setPixel(x, top + 3, kSnowShade);
        for (int y = top + 4; y < top + 12; ++y) {
            if (ditherOn(x, y, 12 - (y - top))) display.setPixel(x, y, kFarHillLight);
        }
    }
    struct Tree {
        int x;
        const char* grid;
    };
    static constexpr Tree kWood[] = {{2, "smallFir"},   {14, "smallFir"},  {292, "smallFir"},
                                     {303, "smallFir"}, {312, "smallFir"}, {283, "smallFir"}};
    for (const Tree& tree : kWood) {
        const ArtGrid& grid = village.grid(tree.grid);
        stamp(display, grid, tree.x, hillTop(tree.x + grid.width / 2) - grid.height + 3);
    }
}

}  // namespace

void paintEngland(Display& display, const ArtBook& village) {
    paintSky(display);
    paintHills(display, village);
    paintVillage(display, village);
}

}  // namespace zyzy::art
