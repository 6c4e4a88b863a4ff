// SPDX-License-Identifier: MIT
// The houses of the English village. Their chimney crowns are placed from the scoring zones,
// so the picture and the chimney test can never drift apart.
#include <algorithm>
#include <iterator>

#include "Brush.h"
#include "ChimneyOpening.h"
#include "VillageParts.h"

namespace zyzy::art {

namespace {

constexpr int kMouth = 0;  // the sooty opening: a present over it shows its own colours
constexpr int kGilt = 43;
constexpr int kOak = 114;
constexpr int kCrownShadow = 23;
constexpr int kBrick = 136;
constexpr int kMortar = 160;
constexpr int kDarkBrick = 112;
constexpr int kTimber = 18;
constexpr int kPlaster = 26;
constexpr int kSandstone = 139;
constexpr int kSandstoneShade = 138;
constexpr int kChurchStone = 23;
constexpr int kChurchShade = 21;
constexpr int kCottageWall = 163;
constexpr int kFascia = 18;
constexpr int kIcicle = 103;
constexpr int kLane = 30;
constexpr int kRut = 102;
// Fairy lights along the eaves: red, gold, green and blue bulbs.
constexpr int kBulbs[] = {40, 44, 48, 54};

const ChimneyOpening& opening(int zone) {
    static const ChimneyOpening kOpenings[] = {
        openingOf(chimneyZones[0]), openingOf(chimneyZones[1]), openingOf(chimneyZones[2]),
        openingOf(chimneyZones[3])};
    return kOpenings[zone];
}

void bricks(Display& display, int left, int top, int right, int bottom, int brick, int mortar) {
    display.fillBox(left, top, right, bottom, brick);
    for (int y = top + 2; y <= bottom; y += 3) {
        hLine(display, left, right, y, mortar);
        const int offset = ((y - top) / 3 % 2) * 3;
        for (int x = left + offset; x <= right; x += 6) {
            display.drawLine(x, y - 2, x, y - 1, mortar);
        }
    }
}

// A roof seen from the side, under snow: the ridge on row ridgeY from ridgeLeft to ridgeRight,
// the eaves on row eavesY from eavesLeft to eavesRight, icicles hanging from the eaves.
void snowRoof(Display& display, int ridgeLeft, int ridgeRight, int ridgeY, int eavesLeft,
              int eavesRight, int eavesY) {
    fillTrapezoid(display, ridgeY, ridgeLeft, ridgeRight, eavesY - 1, eavesLeft, eavesRight,
                  kSnowShade);
    fillTrapezoid(display, ridgeY, ridgeLeft, ridgeRight, ridgeY + (eavesY - ridgeY) / 2,
                  ridgeLeft - (ridgeLeft - eavesLeft) / 2,
                  ridgeRight + (eavesRight - ridgeRight) / 2, kSnow);
    hLine(display, eavesLeft, eavesRight, eavesY, kFascia);
    for (int x = eavesLeft + 2; x < eavesRight - 1; x += 3) {
        display.setPixel(x, eavesY + 1, kIcicle);
        if (x % 2 == 0) display.setPixel(x, eavesY + 2, kIcicle);
    }
}

void fairyLights(Display& display, int left, int right, int y) {
    int bulb = 0;
    for (int x = left; x <= right; x += 3) {
        display.setPixel(x, y + (bulb % 2), kBulbs[bulb % std::size(kBulbs)]);
        ++bulb;
    }
}

// A chimney whose dark mouth covers `mouth` exactly: a stone crown with snow on its rims, on a
// brick stack that reaches down to row baseY of the roof.
void chimney(Display& display, const ChimneyOpening& mouth, int baseY) {
    bricks(display, mouth.left - 1, mouth.bottom + 3, mouth.right + 1, baseY, kBrick, kMortar);
    display.fillBox(mouth.left - 2, mouth.top - 1, mouth.right + 2, mouth.bottom + 2, kBrick);
    hLine(display, mouth.left - 2, mouth.right + 2, mouth.top - 1, kSnow);  // far rim
    display.drawLine(mouth.left - 2, mouth.top, mouth.left - 2, mouth.bottom, kSnowShade);
    display.drawLine(mouth.right + 2, mouth.top, mouth.right + 2, mouth.bottom, kSnowShade);
    hLine(display, mouth.left - 2, mouth.right + 2, mouth.bottom + 1, kSnow);  // near rim
    hLine(display, mouth.left - 2, mouth.right + 2, mouth.bottom + 2, kCrownShadow);
    display.fillBox(mouth.left, mouth.top, mouth.right, mouth.bottom, kMouth);
}

// The pub: black-and-white timbering, a long snowy roof and the widest chimney.
void paintPub(Display& display, const ArtBook& village) {
    constexpr int kLeft = 6, kRight = 90, kTop = 166, kBottom = kGroundTop + 1;
    display.fillBox(kLeft, kTop, kRight, kBottom, kPlaster);
    display.drawBox(kLeft, kTop, kRight, kBottom, kTimber);
    constexpr int kRail = kTop + 9, kPanel = 6;
    hLine(display, kLeft, kRight, kRail, kTimber);
    for (int x = kLeft + kPanel; x < kRight; x += kPanel) {  // studs, and braces upstairs
        display.drawLine(x, kTop, x, kBottom, kTimber);
        if ((x - kLeft) % (2 * kPanel) == 0 && x + kPanel < kRight) {
            display.drawLine(x, kRail - 1, x + kPanel / 2, kTop + 1, kTimber);
            display.drawLine(x + kPanel / 2, kTop + 1, x + kPanel, kRail - 1, kTimber);
        }
    }
    stamp(display, village.grid("window"), 15, kTop + 2);
    stamp(display, village.grid("window"), 71, kTop + 2);
    stamp(display, village.grid("treeWindow"), 28, kTop + 11);
    stamp(display, village.grid("window"), 69, kTop + 12);
    stamp(display, village.grid("pubDoor"), 46, kBottom - 11);
    stamp(display, village.grid("pubSign"), kRight + 1, kTop + 4);
    snowRoof(display, 18, 80, 154, 2, 94, kTop - 1);
    chimney(display, opening(2), 157);
}

// The church: a stone tower with a spire, a clock and stained glass.
void paintChurch(Display& display, const ArtBook& village) {
    constexpr int kTowerLeft = 95, kTowerRight = 113, kTowerTop = 100;
    constexpr int kNaveRight = 132, kNaveTop = 160, kBottom = kGroundTop + 1;
    constexpr int kSpireTop = 56;
    display.fillBox(kTowerRight, kNaveTop, kNaveRight, kBottom, kChurchStone);
    snowRoof(display, kTowerRight, kNaveRight - 4, 150, kTowerRight, kNaveRight + 2, kNaveTop - 1);
    stamp(display, village.grid("churchWindow"), 118, 166);
    stamp(display, village.grid("churchWindow"), 125, 166);
    display.fillBox(kTowerLeft, kTowerTop, kTowerRight, kBottom, kChurchStone);
    display.fillBox(kTowerLeft, kTowerTop, kTowerLeft + 3, kBottom, kChurchShade);
    for (int y = kTowerTop + 4; y < kBottom; y += 5) {  // courses of stone
        hLine(display, kTowerLeft + 4, kTowerRight, y, kChurchShade);
    }
    for (int x = kTowerLeft; x <= kTowerRight; x += 3) {  // battlements
        display.fillBox(x, kTowerTop - 3, x + 1, kTowerTop - 1, kChurchStone);
        display.setPixel(x, kTowerTop - 4, kSnow);
        display.setPixel(x + 1, kTowerTop - 4, kSnow);
    }
    hLine(display, kTowerLeft, kTowerRight, kTowerTop, kSnow);
    const int spireMiddle = (kTowerLeft + kTowerRight) / 2;
    fillTrapezoid(display, kSpireTop, spireMiddle, spireMiddle, kTowerTop - 5, kTowerLeft + 3,
                  kTowerRight - 3, kChurchShade);
    fillTrapezoid(display, kSpireTop, spireMiddle, spireMiddle, kTowerTop - 5, spireMiddle,
                  kTowerRight - 3, kChurchStone);
    display.drawLine(spireMiddle, kSpireTop - 5, spireMiddle, kSpireTop - 1, kGilt);  // the cross
    hLine(display, spireMiddle - 1, spireMiddle + 1, kSpireTop - 4, kGilt);
    stamp(display, village.grid("clock"), spireMiddle - 3, kTowerTop + 6);
    stamp(display, village.grid("churchWindow"), spireMiddle - 2, kTowerTop + 20);
    stamp(display, village.grid("churchWindow"), spireMiddle - 2, kTowerTop + 44);
    display.fillBox(spireMiddle - 3, kBottom - 10, spireMiddle + 3, kBottom, kOak);  // the door
    display.drawBox(spireMiddle - 3, kBottom - 10, spireMiddle + 3, kBottom, kTimber);
}

// A red-brick cottage of two storeys, its chimney on the ridge.
void paintBrickHouse(Display& display, const ArtBook& village) {
    constexpr int kLeft = 130, kRight = 190, kTop = 163, kBottom = kGroundTop + 1;
    bricks(display, kLeft, kTop, kRight, kBottom, kBrick, kMortar);
    stamp(display, village.grid("window"), 137, kTop + 3);
    stamp(display, village.grid("window"), 157, kTop + 3);
    stamp(display, village.grid("window"), 177, kTop + 3);
    stamp(display, village.grid("window"), 137, kTop + 13);
    stamp(display, village.grid("door"), 157, kBottom - 11);
    stamp(display, village.grid("treeWindow"), 175, kTop + 12);
    snowRoof(display, 136, 184, 152, 126, 194, kTop - 1);
    fairyLights(display, 128, 192, kTop);
    chimney(display, opening(0), 155);
}

// A tall Georgian town house of sandstone, three rows of windows.
void paintTownHouse(Display& display, const ArtBook& village) {
    constexpr int kLeft = 196, kRight = 244, kTop = 151, kBottom = kGroundTop + 1;
    display.fillBox(kLeft, kTop, kRight, kBottom, kSandstone);
    display.fillBox(kRight - 3, kTop, kRight, kBottom, kSandstoneShade);
    for (int y = kTop + 9; y < kBottom; y += 12) hLine(display, kLeft, kRight, y, kSandstoneShade);
    for (int x = 201; x < kRight - 6; x += 12) {
        stamp(display, village.grid("window"), x, kTop + 2);
        stamp(display, village.grid("window"), x, kTop + 14);
    }
    stamp(display, village.grid("door"), 214, kBottom - 11);
    snowRoof(display, 200, 240, 146, 192, 248, kTop - 1);
    chimney(display, opening(1), 148);
}

// A low cottage in front, half sunk in snow; its chimney is the lowest of the four.
void paintCottage(Display& display, const ArtBook& village) {
    constexpr int kLeft = 238, kRight = 306, kTop = 190, kBottom = kScreenHeight - 1;
    display.fillBox(kLeft, kTop, kRight, kBottom, kCottageWall);
    stamp(display, village.grid("smallWindow"), 246, kTop + 2);
    stamp(display, village.grid("smallWindow"), 284, kTop + 2);
    stamp(display, village.grid("smallWindow"), 296, kTop + 2);
    display.fillBox(270, kTop + 1, 276, kBottom, kDarkBrick);
    snowRoof(display, 248, 296, 180, 234, 310, kTop - 1);
    fairyLights(display, 236, 308, kTop);
    chimney(display, opening(3), 183);
}

void paintLane(Display& display, const ArtBook& village) {
    display.fillBox(0, kGroundTop, kScreenWidth - 1, kScreenHeight - 1, kSnow);
    for (int x = 0; x < kScreenWidth; ++x) {  // soft blue shadow at the foot of the houses
        display.setPixel(x, kGroundTop, kSnowBlue);
        if (ditherOn(x, kGroundTop + 1, 8)) display.setPixel(x, kGroundTop + 1, kSnowBlue);
    }
    for (int x = 0; x < kScreenWidth; ++x) {  // the lane, its two ruts pressed by cart wheels
        if (ditherOn(x, kGroundTop + 6, 10)) display.setPixel(x, kGroundTop + 6, kLane);
        display.setPixel(x, kGroundTop + 7, kRut);
        if (ditherOn(x, kGroundTop + 10, 10)) display.setPixel(x, kGroundTop + 10, kLane);
        display.setPixel(x, kGroundTop + 11, kRut);
    }
    for (int x = 0; x < 44; x += 12) stamp(display, village.grid("fence"), x, kGroundTop - 4);
    stamp(display, village.grid("snowman"), 10, kScreenHeight - 15);
    stamp(display, village.grid("phoneBox"), 113, kGroundTop - 9);
    stamp(display, village.grid("lamp"), 191, kGroundTop - 8);
}

void paintTrees(Display& display, const ArtBook& village) {
    stamp(display, village.grid("bigFir"), 274, 161);
    stamp(display, village.grid("bigFir"), 298, 158);
    stamp(display, village.grid("smallFir"), 0, 168);
}

}  // namespace

void paintVillage(Display& display, const ArtBook& village) {
    paintTrees(display, village);
    paintChurch(display, village);
    paintPub(display, village);
    paintTownHouse(display, village);
    paintBrickHouse(display, village);
    paintLane(display, village);
    paintCottage(display, village);
}

}  // namespace zyzy::art
