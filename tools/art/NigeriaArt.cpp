// SPDX-License-Identifier: MIT
// "level2.zy": Nigeria at one minute past midnight: thatched round houses and a Hausa house
// round a sandy yard, palms, a fire and Zuma Rock, in the level introduction's warm ramp.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Brush.h"
#include "Painters.h"
#include "VillageParts.h"

namespace zyzy::art {

namespace {

constexpr int kStar = 15;
constexpr int kSleighBandTop = 20;
constexpr int kSleighBandBottom = 55;
constexpr int kStarCount = 80;
// The ramp that the introduction sets: step 0 is entry 171, the brightest orange, step 19 is
// entry 190, the deepest red.
constexpr int kEmberFirst = 171;
constexpr int kEmberDarkest = 19;
constexpr int ember(int step) {
    return kEmberFirst + step;
}
constexpr int kRock = ember(18);
constexpr int kRockStreak = ember(kEmberDarkest);
constexpr int kTrunk = 114, kTrunkRing = 113, kTrunkLit = 6;
constexpr int kShadow = 208;
constexpr int kPlainTop = 128;
// The introduction's present lands here and leaves a black mark on the sand.
constexpr int kLandingX = 117, kLandingY = 160;

void paintSky(Display& display) {
    Scatter scatter(2512);
    for (int star = 0; star < kStarCount; ++star) {
        const int x = scatter.below(kScreenWidth);
        int y = scatter.between(9, kPlainTop - 30);
        if (y >= kSleighBandTop && y <= kSleighBandBottom)
            y += kSleighBandBottom - kSleighBandTop + 1;
        display.setPixel(x, y, kStar);
    }
    // The full moon, low over the plain.
    constexpr int kMoonX = 40, kMoonY = 74, kMoonRadius = 12;
    fillDisc(display, kMoonX, kMoonY, kMoonRadius, kStar);
}

int plainTop(int x) {
    return kPlainTop + static_cast<int>(std::lround(2 * std::sin(x * 0.05) + std::sin(x * 0.13)));
}

// The plain fades from deep red on the horizon to the warm earth of the yard.
void paintPlain(Display& display, const ArtBook& nigeria) {
    for (int x = 0; x < kScreenWidth; ++x) {
        for (int y = plainTop(x); y < kScreenHeight; ++y) {
            const int depth = y - kPlainTop;
            int step = std::clamp(kEmberDarkest - depth / 4, 9, kEmberDarkest);
            if (ditherOn(x, y, (depth % 4) * 4)) step = std::max(step - 1, 9);
            display.setPixel(x, y, ember(step));
        }
    }
    static constexpr int kAcacias[] = {4, 96, 150, 196};
    for (int x : kAcacias) stamp(display, nigeria.grid("acacia"), x, plainTop(x + 9) - 6);
}

// Zuma Rock, the great dome that stands over the road north of Abuja, with its dark streaks.
void paintZumaRock(Display& display) {
    constexpr int kCentreX = 258, kCentreY = 132, kRadius = 42;
    constexpr float kWide = 1.3f;  // the aspect the ellipse service takes: wider than tall
    display.drawEllipse(kCentreX, kCentreY, kRadius, kRock, kWide);
    display.floodFill(kCentreX, kCentreY - 10, kRock, kRock);
    for (int x = kCentreX - 30; x <= kCentreX + 30; x += 7) {
        const int top = display.height();
        int y = kCentreY - 40;
        while (y < top && display.readPixel(x, y) != kRock) ++y;
        display.drawLine(x, y + 3, x + (x % 3) - 1, y + 22, kRockStreak);
    }
    for (int y = kCentreY - 31; y < kCentreY; ++y) {  // moonlight on the western flank
        int x = kCentreX - kRadius;
        while (x < kCentreX && display.readPixel(x, y) != kRock) ++x;
        if (x < kCentreX) {
            display.setPixel(x, y, ember(15));
            display.setPixel(x + 1, y, ember(16));
        }
    }
}

// A round house of mud with a cone of thatch.
void paintRoundHouse(Display& display, const ArtBook& nigeria, int left, int right, int base) {
    const int wallTop = base - (right - left) / 2;
    const int middle = (left + right) / 2;
    for (int x = left; x <= right; ++x) {  // lit from the fire on the left: light to dark
        const int step = 8 + (x - left) * 8 / std::max(right - left, 1);
        for (int y = wallTop; y <= base; ++y) {
            display.setPixel(x, y, ditherOn(x, y, 8) ? ember(std::min(step + 1, 17)) : ember(step));
        }
    }
    hLine(display, left, right, base, ember(17));
    const int apex = wallTop - (right - left) / 2;
    fillTrapezoid(display, apex, middle, middle, wallTop + 2, left - 4, right + 4, ember(6));
    for (int y = apex + 2; y <= wallTop + 2; y += 3) {  // rows of tied thatch
        const int half = (right - left + 8) * (y - apex) / (2 * (wallTop + 2 - apex));
        hLine(display, middle - half, middle + half, y, ember(9));
    }
    for (int x = middle; x <= right + 4; x += 2) {  // the cone's shadowed side
        display.drawLine(middle, apex, x, wallTop + 2, ember(11));
    }
    display.fillBox(middle - 1, apex - 3, middle + 1, apex, ember(12));
    stamp(display, nigeria.grid("hutDoor"), middle - 2, base - 7);
}

// A flat-roofed Hausa house: horns on the parapet, relief round the door.
void paintHausaHouse(Display& display, const ArtBook& nigeria) {
    constexpr int kLeft = 50, kRight = 108, kTop = 116, kBase = 158;
    display.fillBox(kLeft, kTop, kRight, kBase, ember(10));
    display.fillBox(kRight - 8, kTop, kRight, kBase, ember(13));
    hLine(display, kLeft, kRight, kTop, ember(7));
    for (int x : {kLeft, (kLeft + kRight) / 2 - 1, kRight - 2}) {
        stamp(display, nigeria.grid("zanko"), x, kTop - 4);
    }
    for (int x = kLeft + 5; x < kRight - 6; x += 10) {  // the ends of the roof beams
        display.fillBox(x, kTop + 3, x + 1, kTop + 4, kShadow);
    }
    stamp(display, nigeria.grid("relief"), 71, kTop + 12);
    stamp(display, nigeria.grid("relief"), 56, kTop + 24);
    stamp(display, nigeria.grid("relief"), 86, kTop + 24);
    stamp(display, nigeria.grid("archDoor"), 71, kBase - 8);
    stamp(display, nigeria.grid("window"), 58, kTop + 12);
    stamp(display, nigeria.grid("window"), 94, kTop + 12);
    hLine(display, kLeft, kRight, kBase, ember(16));
}

// A palm whose trunk bends by `lean` pixels over its height.
void paintPalm(Display& display, const ArtBook& nigeria, int footX, int footY, int height,
               int lean) {
    int x = footX;
    for (int y = footY; y > footY - height; --y) {
        x = footX + lean * (footY - y) * (footY - y) / (height * height);
        display.fillBox(x - 1, y, x + 1, y, (y % 4 == 0) ? kTrunkRing : kTrunk);
        display.setPixel(x + 1, y, kTrunkLit);
    }
    stamp(display, nigeria.grid("palmCrown"), x - 11, footY - height - 5);
}

// The sandy yard where the introduction's present comes down, the fire, and the dark earth
// and low mud wall of the compound's front.
void paintYard(Display& display, const ArtBook& nigeria) {
    constexpr int kYardX = 124, kYardY = 164, kYardHalfWidth = 56, kYardHalfHeight = 13;
    for (int y = kYardY - kYardHalfHeight; y <= kYardY + kYardHalfHeight; ++y) {
        for (int x = kYardX - kYardHalfWidth; x <= kYardX + kYardHalfWidth; ++x) {
            const double dx = double(x - kYardX) / kYardHalfWidth;
            const double dy = double(y - kYardY) / kYardHalfHeight;
            const double r = dx * dx + dy * dy;
            if (r < 1.0 && !ditherOn(x, y, static_cast<int>(r * r * 16))) {
                display.setPixel(x, y,
                                 ditherOn(x, y, static_cast<int>(r * 12)) ? ember(7) : ember(5));
            }
        }
    }
    display.fillBox(kLandingX - 8, kLandingY - 5, kLandingX + 8, kLandingY + 5, ember(5));
    stamp(display, nigeria.grid("campfire"), 138, 165);
    for (int x = 134; x <= 152; ++x) {  // firelight on the sand
        if (ditherOn(x, 173, 10)) display.setPixel(x, 173, ember(2));
        if (ditherOn(x, 174, 6)) display.setPixel(x, 174, ember(3));
    }
    stamp(display, nigeria.grid("pot"), 98, 154);
    stamp(display, nigeria.grid("pot"), 92, 156);
    // Dark earth in front, with tufts of dry grass.
    for (int y = 178; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int step = std::min(kEmberDarkest, 15 + (y - 178) / 5);
            display.setPixel(
                x, y, ditherOn(x, y, 6) ? ember(std::min(step + 1, kEmberDarkest)) : ember(step));
        }
    }
    Scatter scatter(1960);
    for (int tuft = 0; tuft < 40; ++tuft) {
        const int x = scatter.below(kScreenWidth), y = scatter.between(182, 197);
        display.drawLine(x, y, x - 1, y - 2, ember(12));
        display.drawLine(x + 1, y, x + 1, y - 3, ember(11));
    }
    // The compound's mud wall, broken in the middle where the path comes in.
    for (const auto& [left, right] : {std::pair{0, 96}, std::pair{156, 230}}) {
        display.fillBox(left, 180, right, 187, ember(12));
        hLine(display, left, right, 180, ember(8));
        hLine(display, left, right, 187, ember(16));
        for (int x = left + 4; x < right; x += 12) stamp(display, nigeria.grid("mat"), x, 172);
    }
}

}  // namespace

void paintNigeria(Display& display, const ArtBook& nigeria) {
    paintSky(display);
    paintZumaRock(display);
    paintPlain(display, nigeria);
    paintRoundHouse(display, nigeria, 116, 132, 146);  // neighbours across the yard
    paintRoundHouse(display, nigeria, 226, 242, 150);
    paintPalm(display, nigeria, 206, 160, 74, 8);
    paintPalm(display, nigeria, 20, 170, 70, -8);
    paintHausaHouse(display, nigeria);
    paintRoundHouse(display, nigeria, 152, 190, 158);
    paintYard(display, nigeria);
    paintRoundHouse(display, nigeria, 4, 40, 176);
    paintRoundHouse(display, nigeria, 240, 292, 184);
    paintPalm(display, nigeria, 306, 192, 96, -12);
}

}  // namespace zyzy::art
